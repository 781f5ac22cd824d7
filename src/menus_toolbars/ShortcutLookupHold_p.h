#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QKeySequence>

QT_BEGIN_NAMESPACE
class QAction;
QT_END_NAMESPACE

namespace velora::menus_toolbars::detail {

/*!
    Keeps the shortcuts of some actions out of Qt's shortcut lookup for one key press.

    Qt looks a key up in its shortcut map right after the focus widget has seen the key's
    ShortcutOverride event, and then delivers either the shortcut it chose or the key press itself.
    hold(), called from the ShortcutOverride handler, takes the actions' shortcuts away; they are given
    back, unchanged, as soon as the application is about to deliver any other event, so no slot and no
    paint ever finds them missing. The actions' signals are blocked meanwhile: to the application
    nothing changed.
*/
class ShortcutLookupHold : public QObject
{
public:
    ShortcutLookupHold();
    ~ShortcutLookupHold() override;

    /// Takes the shortcuts of \a actions out of the lookup; an earlier hold is released first.
    void hold(const QList<QAction *> &actions);
    /// Gives every held shortcut back; nothing when none is held.
    void release();
    bool isHolding() const { return !m_held.isEmpty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held
    {
        QPointer<QAction> action;
        QList<QKeySequence> shortcuts;
    };
    QList<Held> m_held;
};

} // namespace velora::menus_toolbars::detail
