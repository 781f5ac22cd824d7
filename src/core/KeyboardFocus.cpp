#include "core/KeyboardFocus_p.h"

#include "core/Painting_p.h"
#include "core/VeloraElement.h"

#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace velora::detail {

namespace {

// Sees every event of the GUI thread before its receiver and never filters one out.
class KeyboardInteractionFilter final : public QObject
{
public:
    using QObject::QObject;

    bool keyboard = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            setKeyboard(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            setKeyboard(false);
            break;
        case QEvent::FocusIn:
            setKeyboard(
                keyboardFocusAfterFocusIn(static_cast<const QFocusEvent *>(event)->reason(), keyboard));
            break;
        default:
            break;
        }
        return false;
    }

private:
    void setKeyboard(bool on)
    {
        if (keyboard == on)
            return;
        keyboard = on;
        // The focused control shows or hides its indicator. Focus events repaint on their own; a press
        // that changes nothing else would leave the old indicator on screen.
        if (QWidget *focus = QApplication::focusWidget())
            focus->update();
    }
};

// Lives as the application's child: a new application starts with a new filter. The guard itself is
// never destroyed, since controls may still be built or painted while static objects go at exit.
QPointer<KeyboardInteractionFilter> &interactionFilter()
{
    static auto *const filter = new QPointer<KeyboardInteractionFilter>;
    return *filter;
}

} // namespace

void followKeyboardInteraction()
{
    QPointer<KeyboardInteractionFilter> &filter = interactionFilter();
    QCoreApplication *app = QCoreApplication::instance();
    if (filter || !app)
        return;
    filter = new KeyboardInteractionFilter(app);
    app->installEventFilter(filter);
}

bool isKeyboardInteraction()
{
    const QPointer<KeyboardInteractionFilter> &filter = interactionFilter();
    return filter && filter->keyboard;
}

bool showsKeyboardFocus(const QWidget *widget)
{
    return widget && widget->isEnabled() && widget->hasFocus() && isKeyboardInteraction();
}

void paintKeyboardFocus(
    QPainter &painter, const QWidget *widget, const VeloraElement &theme, const QRectF &rect, double radius)
{
    if (!showsKeyboardFocus(widget))
        return;
    const VeloraElement::Colors &colors = theme.themeColorsRef();
    painting::detail::paintFocusIndicator(
        painter, rect, radius, colors.strokeFocusOuter, colors.strokeFocusInner);
}

QWidget *firstTabStopIn(const QWidget *container)
{
    if (!container)
        return nullptr;
    const auto isTabStop = [container](const QWidget *w) {
        return (w == container || (container->isAncestorOf(w) && !w->isWindow() && w->isVisibleTo(container)))
            && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled();
    };
    if (isTabStop(container))
        return const_cast<QWidget *>(container);
    for (QWidget *w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
        if (isTabStop(w))
            return w;
    }
    return nullptr;
}

KeyboardFocusFrame::KeyboardFocusFrame(QWidget *control, const VeloraElement *theme)
    : QWidget(control)
    , m_control(control)
    , m_theme(theme)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    hide();
    control->installEventFilter(this);
}

bool KeyboardFocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        case QEvent::FocusIn:
            // Above whatever the control put over itself since.
            raise();
            show();
            break;
        case QEvent::FocusOut:
            // Back under the children, so that the control's own stacking is as it was without it.
            hide();
            lower();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KeyboardFocusFrame::paintEvent(QPaintEvent *)
{
    if (!m_control || parentWidget() != m_control || !showsKeyboardFocus(parentWidget()))
        return;
    QPainter painter(this);
    paintKeyboardFocus(painter, parentWidget(), *m_theme, QRectF(rect()), m_theme->themeRadius().control);
}

} // namespace velora::detail
