/*
 * Paints a button as link text and hands its URL to the desktop when it is clicked. The clicked
 * signal leads to openLink(), which marks the link visited after a successful opening; setUrl()
 * clears that mark again. Both setters return early on an unchanged value, and a new URL or a
 * newly visited link is passed on to the accessibility helpers. paintEvent() settles on one
 * interaction state and takes the colours, the underline and the focus indicator from it.
 */
#include "basicinput/HyperlinkButton.h"

#include "basicinput/HyperlinkButtonAccessibility_p.h"
#include "basicinput/HyperlinkButton_p.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Painting_p.h"
#include "core/StateColors_p.h"

#include <QtCore/QPointer>
#include <QtGui/QDesktopServices>
#include <QtGui/QPainter>

namespace velora::basicinput {

HyperlinkButton::HyperlinkButton(const QString &text, QWidget *parent)
    : Button(text, parent)
    , d_ptr(std::make_unique<HyperlinkButtonPrivate>())
{
    // Button is complete by now, so a qobject_cast finds a HyperlinkButton; the accessibility
    // factory depends on that.
    detail::initializeHyperlinkButtonAccessibility(this);
    setVeloraStyle(Subtle);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &HyperlinkButton::openLink);
    // Called from a constructor, this runs the version of this class, not an override in a derived
    // class.
    onThemeUpdated();
}

HyperlinkButton::HyperlinkButton(const QString &text, const QUrl &url, QWidget *parent)
    : HyperlinkButton(text, parent)
{
    // An empty URL equals the stored default, so setUrl() then returns without a signal.
    setUrl(url);
}

HyperlinkButton::~HyperlinkButton() = default;

QUrl HyperlinkButton::url() const
{
    return d_ptr->url;
}

void HyperlinkButton::setUrl(const QUrl &url)
{
    if (d_ptr->url == url)
        return;
    // Read before the reset below, because the accessibility call must know whether a visited mark
    // is being taken back.
    const bool wasVisited = d_ptr->visited;
    d_ptr->url = url;
    d_ptr->visited = false;
    // Both fields are stored by now, so a client that reads the button in answer to the event gets
    // the new URL and the cleared mark.
    detail::notifyHyperlinkButtonAccessibilityUrlChanged(this, wasVisited);
    Q_EMIT urlChanged();
}

bool HyperlinkButton::showUnderline() const
{
    return d_ptr->showUnderline;
}

void HyperlinkButton::setShowUnderline(bool show)
{
    if (d_ptr->showUnderline == show)
        return;
    d_ptr->showUnderline = show;
    update();
    Q_EMIT showUnderlineChanged();
}

void HyperlinkButton::onThemeUpdated()
{
    Button::onThemeUpdated();
}

void HyperlinkButton::openLink()
{
    if (!d_ptr->url.isValid())
        return;
    // The URL handler is foreign code and may delete the button.
    const QPointer<HyperlinkButton> guard(this);
    // The guard is tested after the URL handler has run and before d_ptr is read again, since
    // d_ptr goes with the button. A failed opening leaves the link unvisited, and a link already
    // visited opens again without a second notification.
    if (!QDesktopServices::openUrl(d_ptr->url) || !guard || d_ptr->visited)
        return;
    d_ptr->visited = true;
    detail::notifyHyperlinkButtonAccessibilityVisited(this);
}

void HyperlinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);

    // The first match wins: disabled, then a state reported by interactionState(), then the
    // button's own down and hover flags. A disabled button under the mouse is therefore painted as
    // Disabled.
    InteractionState state = Rest;
    if (!isEnabled())
        state = Disabled;
    else if (interactionState() != Rest)
        state = interactionState();
    else if (isDown())
        state = Pressed;
    else if (underMouse())
        state = Hover;

    const Colors &colors = themeColorsRef();
    QColor background;
    QColor textColor;
    switch (state) {
    case Disabled:
        textColor = colors.textDisabled;
        break;
    case Pressed:
        background = colors.subtleTertiary;
        textColor = colors.accentTertiary;
        break;
    case Hover:
        background = colors.subtleSecondary;
        textColor = colors.accentSecondary;
        break;
    case Rest:
        textColor = colors.accentDefault;
        break;
    }

    // Disabled and Rest leave the background invalid, so neither the fill nor the state outline is
    // painted for them.
    if (background.isValid()) {
        const qreal radius = themeRadius().control;
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        velora::detail::paintStateOutline(
            painter, QRectF(rect()), radius, *this, background, colors.bgCanvas);
    }

    painter.setFont(font());
    painter.setPen(textColor);
    const QString label = text();
    painter.drawText(QRectF(rect()), Qt::AlignCenter, label);

    // Drawn in the Hover state alone, so the line goes away while the button is pressed.
    if (d_ptr->showUnderline && state == Hover && !label.isEmpty()) {
        const QFontMetrics metrics = painter.fontMetrics();
        const int advance = metrics.horizontalAdvance(label);
        // Centres the line under the centred text: with a width of 120 and an advance of 80 it
        // runs from 20 to 100. With a height of 32 and an ascent of 14, y is 23 + 2 = 25.
        const int x = (width() - advance) / 2;
        const int y = (height() + metrics.ascent()) / 2 + 2;
        painter.drawLine(x, y, x + advance, y);
    }

    // Painted last so that it lies above the background and the text.
    if (state != Disabled && hasFocusVisual() && velora::detail::showsKeyboardFocus(this)) {
        painting::detail::paintFocusIndicator(
            painter, QRectF(rect()), themeRadius().control, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

} // namespace velora::basicinput
