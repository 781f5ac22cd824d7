/*
 * Draws a button with a chevron at its trailing edge and turns presses and keys into opening a
 * menu. The menu and its open state live in menuBinding, which the accessors forward to and both
 * input handlers consult before choosing between the menu and the ordinary press. A left press
 * also restarts the press animation, which writes pressProgress through its property setter;
 * paintEvent() turns that value into a bounce and a fade. The chevron's size and offset determine
 * the reserved width, which the size hints add and contentPaintRect() takes away from the content.
 */
#include "basicinput/DropDownButton.h"

#include "basicinput/MenuButtonAccessibility_p.h"
#include "basicinput/MenuButton_p.h"
#include "core/BoundedReal_p.h"
#include "core/IconCatalog.h"
#include "core/LayoutDirection_p.h"
#include "core/MotionPolicy.h"
#include "core/ScreenExtent_p.h"

#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velora::basicinput {

namespace {

// qFuzzyCompare scales its tolerance by the smaller magnitude, so 0 matches nothing but an exact
// 0: a step from 0 to 1e-15 still counts as a change.
bool fuzzyEqual(double a, double b)
{
    return a == b || qFuzzyCompare(a, b);
}

} // namespace

class DropDownButtonPrivate
{
public:
    explicit DropDownButtonPrivate(DropDownButton *button)
        : menuBinding(button)
    { }

    detail::MenuButtonMenuBinding<DropDownButton> menuBinding;
    QString chevronGlyph = Typography::Icons::ChevronDown;
    QString iconFontFamily = Typography::FontFamily::VeloraIcons;
    int chevronSize = 12;
    QPoint chevronOffset { 12, 0 };
    double pressProgress = 0.0;
    // Null until initAnimation() runs; the button owns it as a QObject child.
    QPropertyAnimation *pressAnimation = nullptr;
};

DropDownButton::DropDownButton(QWidget *parent)
    : DropDownButton(QString(), parent)
{ }

DropDownButton::DropDownButton(const QString &text, QWidget *parent)
    : Button(text, parent)
    , d_ptr(std::make_unique<DropDownButtonPrivate>(this))
{
    detail::initializeMenuButtonAccessibility(this);
    // The press handler uses the animation without a null test, so it must exist before the first
    // event arrives.
    initAnimation();
}

DropDownButton::~DropDownButton() = default;

void DropDownButton::initAnimation()
{
    if (d_ptr->pressAnimation)
        return;
    // The property is found by name, so "pressProgress" must match the Q_PROPERTY. Each animated
    // value goes through setPressProgress(), which bounds it and schedules the repaint.
    d_ptr->pressAnimation = new QPropertyAnimation(this, "pressProgress", this);
    const Animation animation = themeAnimation();
    d_ptr->pressAnimation->setDuration(animation.slow);
    d_ptr->pressAnimation->setEasingCurve(animation.decelerate);
}

QMenu *DropDownButton::menu() const
{
    return d_ptr->menuBinding.menu();
}

void DropDownButton::setMenu(QMenu *menu)
{
    d_ptr->menuBinding.setMenu(menu);
}

bool DropDownButton::isOpen() const
{
    return d_ptr->menuBinding.isOpen();
}

void DropDownButton::setOpen(bool open)
{
    d_ptr->menuBinding.setOpen(open);
}

void DropDownButton::setIsOpen(bool open)
{
    setOpen(open);
}

QString DropDownButton::chevronGlyph() const
{
    return d_ptr->chevronGlyph;
}

void DropDownButton::setChevronGlyph(const QString &glyph)
{
    if (d_ptr->chevronGlyph == glyph)
        return;
    d_ptr->chevronGlyph = glyph;
    // The reserved width depends on the chevron's size and offset but not on the glyph, so a
    // repaint is enough and the layout is left alone.
    update();
    Q_EMIT chevronChanged();
}

QString DropDownButton::iconFontFamily() const
{
    return d_ptr->iconFontFamily;
}

void DropDownButton::setIconFontFamily(const QString &family)
{
    if (d_ptr->iconFontFamily == family)
        return;
    d_ptr->iconFontFamily = family;
    update();
    Q_EMIT chevronChanged();
}

int DropDownButton::chevronSize() const
{
    return d_ptr->chevronSize;
}

void DropDownButton::setChevronSize(int size)
{
    // Bounding comes before the comparison, so a request that ends up at the stored size neither
    // lays out again nor notifies.
    size = velora::detail::boundedSignedExtent(size);
    if (d_ptr->chevronSize == size)
        return;
    d_ptr->chevronSize = size;
    updateGeometry();
    update();
    Q_EMIT chevronChanged();
}

QPoint DropDownButton::chevronOffset() const
{
    return d_ptr->chevronOffset;
}

void DropDownButton::setChevronOffset(const QPoint &requested)
{
    const QPoint offset = velora::detail::boundedSignedExtent(requested);
    if (d_ptr->chevronOffset == offset)
        return;
    d_ptr->chevronOffset = offset;
    updateGeometry();
    update();
    Q_EMIT chevronChanged();
}

double DropDownButton::pressProgress() const
{
    return d_ptr->pressProgress;
}

void DropDownButton::setPressProgress(double progress)
{
    progress = velora::detail::boundedReal(progress, 0.0, 1.0);
    if (fuzzyEqual(d_ptr->pressProgress, progress))
        return;
    d_ptr->pressProgress = progress;
    update();
    Q_EMIT pressProgressChanged(progress);
}

int DropDownButton::chevronReserveWidth() const
{
    // With the default size 12 and offset (12, 0) the reserve is the gap plus 24. A negative size
    // or offset counts as 0, so the reserve never falls below the gap.
    const int gap = detail::menuButtonMetrics(veloraSize(), themeSpacing()).gap;
    return gap + std::max(0, d_ptr->chevronSize) + std::max(0, d_ptr->chevronOffset.x());
}

QSize DropDownButton::sizeHint() const
{
    return Button::sizeHint() + QSize(chevronReserveWidth(), 0);
}

QSize DropDownButton::minimumSizeHint() const
{
    // The minimum equals the preferred size, so a layout that respects it does not squeeze the
    // text into the chevron's room.
    return sizeHint();
}

QRectF DropDownButton::contentPaintRect(const QRectF &surfaceRect) const
{
    // The reserve is capped at the surface width, so a very narrow button gets an empty content
    // rectangle and not one of negative width. For a surface from 0 to 100 and a reserve of 32,
    // the content spans 0 to 68 left to right, and 32 to 100 once shifted for right to left.
    const qreal reserve = std::min<qreal>(surfaceRect.width(), chevronReserveWidth());
    QRectF content = surfaceRect.adjusted(0, 0, -reserve, 0);
    if (layoutDirection() == Qt::RightToLeft)
        content.translate(reserve, 0);
    return content;
}

void DropDownButton::mousePressEvent(QMouseEvent *event)
{
    const QPointer<DropDownButton> guard(this);
    // Adoption runs before menu() is consulted, so the choice below sees its result. The guard is
    // tested straight after, because d_ptr is gone if the button was destroyed meanwhile.
    d_ptr->menuBinding.adoptPushButtonMenu();
    if (!guard)
        return;
    if (event->button() != Qt::LeftButton) {
        Button::mousePressEvent(event);
        return;
    }
    // Each left press restarts the bounce from 0, with or without a menu. The duration is read
    // from the theme again here, while the easing curve stays the one taken in initAnimation().
    d_ptr->pressAnimation->stop();
    d_ptr->pressAnimation->setStartValue(0.0);
    d_ptr->pressAnimation->setEndValue(1.0);
    velora::detail::startMotionTransition(
        d_ptr->pressAnimation, themeAnimation().slow, true, QAbstractAnimation::KeepWhenStopped);
    if (d_ptr->menuBinding.menu()) {
        // The menu replaces the click: the button is never down and emits neither pressed nor clicked.
        event->accept();
        // Nothing touches the button after this call, so it may be destroyed while the menu is
        // showing.
        detail::showMenuButtonMenu(this);
        return;
    }
    Button::mousePressEvent(event);
}

void DropDownButton::keyPressEvent(QKeyEvent *event)
{
    const QPointer<DropDownButton> guard(this);
    d_ptr->menuBinding.adoptPushButtonMenu();
    if (!guard)
        return;
    if (d_ptr->menuBinding.menu()) {
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        bool opens = false;
        switch (event->key()) {
        case Qt::Key_Down:
            // Only Alt is tested, so Alt+Shift+Down opens the menu too, while a plain Down goes on
            // to the push button. The keys below require no modifier at all, which leaves Alt+F4
            // alone.
            opens = modifiers.testFlag(Qt::AltModifier);
            break;
        case Qt::Key_F4:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // The keypad's Enter carries the keypad modifier and goes to the push button.
            opens = modifiers == Qt::NoModifier;
            break;
        default:
            break;
        }
        if (opens) {
            event->accept();
            detail::showMenuButtonMenu(this);
            return;
        }
    }
    QPushButton::keyPressEvent(event);
}

void DropDownButton::paintEvent(QPaintEvent *)
{
    paintButton(d_ptr->menuBinding.isOpen() ? Pressed : interactionState());

    // A size of zero or less is a valid setting that hides the chevron; the button itself is
    // already painted.
    const int size = d_ptr->chevronSize;
    if (size <= 0)
        return;
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const bool iconFont = d_ptr->iconFontFamily == Typography::FontFamily::VeloraIcons;
    if (iconFont) {
        painter.setFont(Typography::Icons::font(size));
    } else {
        QFont font(d_ptr->iconFontFamily);
        font.setPixelSize(size);
        painter.setFont(font);
    }

    // Half a sine wave: progress 0 gives 0, 0.5 gives 1 and 1 returns to about 0, so the chevron
    // ends where it started. At the peak it sits 3 pixels lower and has half its opacity.
    const double bounce = std::sin(std::numbers::pi * d_ptr->pressProgress);
    const Colors &colors = themeColorsRef();
    QColor colour;
    if (!isEnabled()) {
        colour = colors.textDisabled;
    } else {
        colour = veloraStyle() == Accent ? colors.textOnAccent : colors.textPrimary;
        if (bounce > 0)
            colour.setAlphaF(colour.alphaF() * (1.0 - bounce / 2));
    }
    painter.setPen(colour);

    // The offset is measured from the trailing edge. In a button 120 wide with size 12 and offset
    // 12, the chevron starts at x 96 left to right and at x 12 right to left.
    const qreal x = layoutDirection() == Qt::RightToLeft ? d_ptr->chevronOffset.x()
                                                         : width() - d_ptr->chevronOffset.x() - size;
    const qreal y = height() / 2.0 - size / 2.0 + d_ptr->chevronOffset.y() + std::lround(3 * bounce);
    const QRectF square(x, y, size, size);
    if (iconFont)
        Typography::Icons::paintGlyph(painter, square, d_ptr->chevronGlyph, size, Qt::AlignCenter);
    else
        painter.drawText(square, Qt::AlignCenter, d_ptr->chevronGlyph);
}

} // namespace velora::basicinput
