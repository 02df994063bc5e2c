#pragma once

#include "localization/Localizable.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <optional>

// Controls whose text the interface file gives by string-table key.
//
// Each control kind says which of its texts the key replaces. The key itself
// is not kept: reading it back always yields none.
template<typename Control>
struct XIBLocalizable;

template<>
struct XIBLocalizable<QLabel>
{
    static void assignText(QLabel &control, const QString &text) { control.setText(text); }
};

template<>
struct XIBLocalizable<QLineEdit>
{
    static void assignText(QLineEdit &control, const QString &text) { control.setText(text); }
};

template<>
struct XIBLocalizable<QAbstractButton>
{
    static void assignText(QAbstractButton &control, const QString &text) { control.setText(text); }
};

template<>
struct XIBLocalizable<QAction>
{
    static void assignText(QAction &control, const QString &text) { control.setText(text); }
};

template<>
struct XIBLocalizable<QMenu>
{
    static void assignText(QMenu &control, const QString &text) { control.setTitle(text); }
};

// Replaces the control's text with the key's entry in the table; no key
// clears the text.
template<typename Control>
void setXibLocKey(Control &control, const std::optional<QString> &key, const StringTable &table)
{
    XIBLocalizable<Control>::assignText(control, key ? Localizable{*key}.localized(table) : QString());
}
