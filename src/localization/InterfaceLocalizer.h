#pragma once

#include <QCoreApplication>
#include <QObject>

class StringTable;

// Localizes controls as the interface file is loaded.
//
// The interface file gives a control its string-table key as the dynamic
// property "xibLocKey". While a localizer watches (it filters the events of
// the object it is installed on, usually the application), every assignment
// of that property replaces the control's text with the table's text and
// then removes the property again, so the key is never read back.
class InterfaceLocalizer : public QObject
{
    Q_OBJECT
public:
    static constexpr char keyProperty[] = "xibLocKey";

    explicit InterfaceLocalizer(const StringTable &table, QObject *parent = nullptr);

    // Runs an interface file's set-up (uic's setupUi()), localizing its
    // controls as they are made.
    template<typename SetUp>
    static void load(const StringTable &table, SetUp &&setUp)
    {
        InterfaceLocalizer localizer(table);
        QCoreApplication::instance()->installEventFilter(&localizer);
        setUp();
        QCoreApplication::instance()->removeEventFilter(&localizer);
    }

    // Applies the key to a control of one of the known kinds; false when the
    // object is of no known kind.
    bool localize(QObject &control, const std::optional<QString> &key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const StringTable &m_table;
    bool m_removingKey = false;
};
