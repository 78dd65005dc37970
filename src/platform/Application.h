#pragma once

#include <exception>
#include <stdexcept>

#include <QApplication>
#include <QString>

// A failure that no handler expects; its text reaches the default error box.
class EFailure : public std::runtime_error
{
public:
    explicit EFailure(const QString &text) : std::runtime_error(text.toStdString()) {}
};

// The application title: the caption of every message and error box.
QString ApplicationTitle();
void SetApplicationTitle(const QString &title);

// Shows a failure's own text in the default error box; the program goes on.
void HandleFailure(const QString &text);

// Runs one event handler; whatever it throws ends it and goes to the default
// error box, so the program goes on handling events.
template <class F> void Guarded(F &&handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        HandleFailure(QString::fromStdString(e.what()));
    } catch (...) {
        HandleFailure(QCoreApplication::translate("TApplication", "Неизвестная ошибка."));
    }
}

// Connects a signal to a member handler run under Guarded.
template <class Sender, class Signal, class Receiver, class... HandlerArgs>
void ConnectHandler(Sender *sender, Signal signal, Receiver *receiver,
                    void (Receiver::*handler)(HandlerArgs...))
{
    QObject::connect(sender, signal, receiver, [receiver, handler](HandlerArgs... args) {
        Guarded([&] { (receiver->*handler)(args...); });
    });
}

// The application object: its notify is the last net for failures that a
// handler throws and nothing caught on the way.
class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
