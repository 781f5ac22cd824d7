#include "navigation/StepButton_p.h"

#include "core/IconCatalog.h"
#include "core/LayoutDirection_p.h"
#include "core/MotionPolicy.h"
#include "core/StateColors_p.h"
#include "core/TextGrowth_p.h"
#include "navigation/Stepper_p.h"
#include "textfields/Label.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <cmath>

namespace velora::navigation::detail {

namespace {

constexpr int kMarkerSize = 32;
constexpr double kConnectorAir = 6.0; // between a marker and the connector
// What a marker's edge must reach against the page to be seen (WCAG's contrast for graphics).
constexpr double kMarkerEdgeContrast = 3.0;

} // namespace

StepGrowth::StepGrowth(const VeloraElement &element)
    : marker(velora::detail::lineHeightGrowth(element, Typography::FontRole::BodyStrong))
    , title(velora::detail::lineHeightGrowth(element, Typography::FontRole::BodyStrong))
    , description(velora::detail::lineHeightGrowth(element, Typography::FontRole::Caption))
{ }

QColor blend(const QColor &from, const QColor &to, double t)
{
    const auto mix = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
        mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

void placeWidget(QWidget *widget, const QRect &rect)
{
    // setGeometry() sends a move event even for an unchanged position; every relayout resizes all steps
    // and their titles, most of which keep their place.
    const QRect current = widget->geometry();
    if (current == rect)
        return;
    if (current.topLeft() == rect.topLeft())
        widget->resize(rect.size());
    else
        widget->setGeometry(rect);
}

StepButton::StepButton(QWidget *parent, Stepper *stepper)
    : Button(parent)
    , stepper(stepper)
{
    markerAnimation = new QVariantAnimation(this);
    markerAnimation->setObjectName(QStringLiteral("stepperMarkerTransition"));
    setVeloraStyle(Subtle);
    setCheckable(true);
    setFocusVisual(true);

    titleLabel = new textfields::Label(this);
    descriptionLabel = new textfields::Label(this);
    for (textfields::Label *label : { titleLabel.data(), descriptionLabel.data() }) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        label->setTextFormat(Qt::PlainText);
        label->setTextElideMode(Qt::ElideRight);
    }
    descriptionLabel->setVeloraTypography(Typography::FontRole::Caption);
    showDescription(false);
    connect(markerAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { applyTransition(value.toDouble()); });
    m_growth = StepGrowth(*this);
    m_built = true;
}

StepButton::~StepButton() = default;

textfields::Label *StepButton::ownLabel(textfields::Label *label) const
{
    return label && label->parentWidget() == this ? label : nullptr;
}

void StepButton::refresh(bool animated)
{
    const bool enabled = isEnabled();
    if (textfields::Label *title = ownLabel(titleLabel)) {
        title->setText(item.text);
        title->setVeloraTypography(
            isChecked() ? Typography::FontRole::BodyStrong : Typography::FontRole::Body);
        title->setTextColorRole(enabled ? textfields::Label::Primary : textfields::Label::Disabled);
    }
    if (textfields::Label *description = ownLabel(descriptionLabel)) {
        description->setText(item.description);
        description->setTextColorRole(enabled ? textfields::Label::Secondary : textfields::Label::Disabled);
    }
    showDescription(!item.description.isEmpty());
    // Qt announces every call as a change; only real changes reach assistive technology.
    const QString name = item.accessibleName.isEmpty() ? item.text : item.accessibleName;
    if (accessibleName() != name)
        setAccessibleName(name);
    if (accessibleDescription() != item.description)
        setAccessibleDescription(item.description);

    const Colors &colors = themeColorsRef();
    QColor fill = colors.controlAltSecondary;
    QColor foreground = colors.textSecondary;
    if (item.state == Stepper::Error) {
        fill = colors.systemCriticalBg;
        foreground = colors.systemCritical;
    } else if (item.state == Stepper::Completed) {
        foreground = colors.textAccentPrimary;
    }
    if (isChecked() && item.state != Stepper::Error) {
        fill = colors.accentDefault;
        foreground = colors.textOnAccent;
    }
    if (!enabled) {
        fill = colors.controlDisabled;
        foreground = colors.textDisabled;
    }

    // Starting from the values shown now lets an interrupted transition go on smoothly; the very first
    // refresh has nothing shown yet and starts at the target.
    markerAnimation->stop();
    fillFrom = markerFill.isValid() ? markerFill : fill;
    foregroundFrom = markerForeground.isValid() ? markerForeground : foreground;
    fillTo = fill;
    foregroundTo = foreground;
    emphasisFrom = emphasis;
    emphasisTo = isChecked() ? 1.0 : 0.0;
    completionFrom = completion;
    completionTo = item.state == Stepper::Completed ? 1.0 : 0.0;

    const Animation motion = themeAnimation();
    markerAnimation->setStartValue(0.0);
    markerAnimation->setEndValue(1.0);
    markerAnimation->setEasingCurve(motion.decelerate);
    velora::detail::startMotionTransition(markerAnimation, motion.normal,
        animated && animationEnabled && isVisible(), QAbstractAnimation::KeepWhenStopped);
    // A transition of no length may end without reporting a changed value.
    if (markerAnimation->state() != QAbstractAnimation::Running)
        applyTransition(1.0);
    layoutLabels();
}

void StepButton::applyTransition(double t)
{
    markerFill = blend(fillFrom, fillTo, t);
    markerForeground = blend(foregroundFrom, foregroundTo, t);
    emphasis = emphasisFrom + (emphasisTo - emphasisFrom) * t;
    completion = completionFrom + (completionTo - completionFrom) * t;
    update();
    if (QWidget *parent = parentWidget())
        parent->update();
}

void StepButton::layoutLabels()
{
    textfields::Label *title = ownLabel(titleLabel);
    textfields::Label *description = ownLabel(descriptionLabel);
    const int w = width();
    // A step without a description shows no description label; it is placed when the step gets one
    // (refresh() ends here), so a relayout of many steps touches only the labels that are shown.
    const bool described = !item.description.isEmpty() && description;
    const StepGrowth &growth = m_growth;
    const int titleHeight = 24 + growth.title;
    const int descriptionHeight = 20 + growth.description;
    if (orientation == Qt::Horizontal) {
        const int titleTop = 48 + growth.marker;
        if (title) {
            title->setAlignment(Qt::AlignCenter);
            placeWidget(title, QRect(6, titleTop, qMax(0, w - 12), titleHeight));
        }
        if (described) {
            description->setAlignment(Qt::AlignCenter);
            placeWidget(description, QRect(6, titleTop + titleHeight, qMax(0, w - 12), descriptionHeight));
        }
        return;
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const Qt::Alignment alignment = (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    const int x = rightToLeft ? 8 : 56 + growth.marker;
    const int textWidth = qMax(0, w - 64 - growth.marker);
    if (title) {
        title->setAlignment(alignment);
        placeWidget(title, QRect(x, described ? 10 : (height() - titleHeight) / 2, textWidth, titleHeight));
    }
    if (described) {
        description->setAlignment(alignment);
        placeWidget(description, QRect(x, 10 + titleHeight, textWidth, descriptionHeight));
    }
}

void StepButton::showDescription(bool shown)
{
    // A hidden description holds its updates back itself: the stepper's relayout holds back the updates
    // of the whole strip and lets them through again, and Qt's walk for that passes by a widget that
    // holds back its own. They are let through before the label is shown, so it paints when shown.
    textfields::Label *description = ownLabel(descriptionLabel);
    if (!description)
        return;
    if (shown)
        description->setUpdatesEnabled(true);
    description->setVisible(shown);
    if (!shown)
        description->setUpdatesEnabled(false);
}

QRectF StepButton::markerBox() const
{
    const double w = width();
    const double h = height();
    // The marker grows with the number it holds at larger font scales.
    const double size = kMarkerSize + m_growth.marker;
    if (orientation == Qt::Horizontal)
        return QRectF(w * 0.5 - size / 2.0, 8.0, size, size);
    if (layoutDirection() == Qt::RightToLeft)
        return QRectF(w - 12.0 - size, h * 0.5 - size / 2.0, size, size);
    return QRectF(12.0, h * 0.5 - size / 2.0, size, size);
}

QPointF StepButton::markerCentre() const
{
    return markerBox().center();
}

void StepButton::onThemeUpdated()
{
    Button::onThemeUpdated();
    // Theme broadcasts reach the step while its base is being built, before it has made its labels.
    if (m_built) {
        m_growth = StepGrowth(*this);
        refresh(false);
    }
}

void StepButton::paintEvent(QPaintEvent *event)
{
    Button::paintEvent(event);

    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = 2.0 * (1.0 - emphasis);
    const QRectF circle = markerBox().adjusted(inset, inset, -inset, -inset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(markerFill);
    painter.drawEllipse(circle);
    if (!isEnabled()) {
        painter.setPen(QPen(themeColorsRef().strokeStrong, 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    } else if (effectiveTheme() == Theme::HighContrast
        && velora::detail::contrastRatio(
               velora::detail::blendedOver(markerFill, themeColorsRef().bgCanvas), themeColorsRef().bgCanvas)
            < kMarkerEdgeContrast) {
        // The high-contrast set fills pending and completed markers nearly in the page's black and an
        // error marker in it: the disc had no edge to be seen by. It is ringed in its own ink, inside
        // its circle, so that its state shows in the ring's colour too.
        painter.setPen(QPen(markerForeground, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.setPen(markerForeground);

    QString glyph = item.iconGlyph;
    if (glyph.isEmpty() && item.state == Stepper::Completed)
        glyph = Typography::Icons::glyph(QStringLiteral("ic_velora_checkmark_16_regular"));
    else if (glyph.isEmpty() && item.state == Stepper::Error)
        glyph = Typography::Icons::glyph(QStringLiteral("ic_velora_error_circle_16_regular"));

    QFont font = themeFont(Typography::FontRole::BodyStrong).toQFont();
    QString text = QString::number(stepNumber);
    if (!glyph.isEmpty()) {
        font.setFamily(Typography::FontFamily::VeloraIcons);
        font.setStyleName(QString());
        font.setPixelSize(16);
        text = glyph;
    }
    painter.setFont(font);
    painter.drawText(circle, Qt::AlignCenter, text);
}

void StepButton::resizeEvent(QResizeEvent *event)
{
    Button::resizeEvent(event);
    layoutLabels();
}

void StepButton::nextCheckState()
{
    // The stepper alone decides which step is current.
}

StepTrack::StepTrack(Stepper *stepper)
    : stepper(stepper)
{ }

void StepTrack::paintEvent(QPaintEvent *)
{
    if (!stepper || buttons.size() < 2)
        return;
    // A step the application moved or deleted leaves a gap in the connectors.
    const VeloraElement::Colors &colors = stepper->themeColorsRef();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen divider(colors.strokeDivider, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    for (int i = 0; i + 1 < buttons.size(); ++i) {
        const StepButton *a = buttons.at(i);
        const StepButton *b = buttons.at(i + 1);
        if (!a || !b)
            continue;
        const QPointF from = QPointF(a->pos()) + a->markerCentre();
        const QPointF to = QPointF(b->pos()) + b->markerCentre();
        const QPointF delta = to - from;
        const double length = std::hypot(delta.x(), delta.y());
        const double gap = a->markerBox().width() / 2.0 + kConnectorAir;
        if (length <= 2.0 * gap)
            continue;
        const QLineF line(from + delta * (gap / length), to - delta * (gap / length));
        painter.setPen(divider);
        painter.drawLine(line);
        if (a->completion > 0.0 && stepper->isEnabled() && a->isEnabled()) {
            QColor accent = colors.accentDefault;
            accent.setAlphaF(accent.alphaF() * qMin(a->completion, 1.0));
            QPen overlay = divider;
            overlay.setColor(accent);
            painter.setPen(overlay);
            painter.drawLine(line);
        }
    }
}

void StepScrollView::onThemeUpdated()
{
    ScrollView::onThemeUpdated();
    // The base fills the viewport; the stepper shows whatever lies behind it instead.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
}

} // namespace velora::navigation::detail
