#include "selection/DragDropView.h"

DragDropView::DragDropView(QWidget *parent)
    : QFrame(parent)
{
}
