#pragma once

#include <QWidget>

// A small fixed-size top-level window with only a close button. Every way of
// closing it runs FormClose; it is then only hidden, and closing it never ends
// the program.
class TToolWindow : public QWidget
{
public:
    TToolWindow(int clientWidth, int clientHeight, int left, int top);

protected:
    virtual void FormClose() = 0;
    void closeEvent(QCloseEvent *event) override;
};
