#pragma once

class QObject;
class QProgressBar;
class QStackedWidget;
class QWidget;

// The few operations the controller performs on its controls: page changes,
// an integer tag that a button carries, the busy indicator and keyboard focus.
namespace Controls {

void selectNextPage(QStackedWidget &pages);
void selectLastPage(QStackedWidget &pages);
void selectPageAtIndex(QStackedWidget &pages, int index);

void setTag(QObject &control, int tag);
int tag(const QObject &control);

// A progress bar in busy mode shows the indicator; stopping hides it.
// Stopping a stopped indicator does nothing.
void startAnimation(QProgressBar &indicator);
void stopAnimation(QProgressBar &indicator);
bool isAnimating(const QProgressBar &indicator);

// Moves keyboard focus to the field; no field moves it nowhere.
void makeFirstResponder(QWidget &window, QWidget *field);

} // namespace Controls
