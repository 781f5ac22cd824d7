/*
 * Runs a toast from its widgets and layout to its timed, animated dismissal. Setters store a
 * value, bring the child widgets into line and then signal; updateMessageWrapping turns the texts
 * into a fixed card size, on which the size hints rest. The timer, the buttons and dismiss() all
 * lead to requestDismiss, which fades the toast out before finalizeDismiss detaches it and emits
 * the closing signals. One progress value drives both opacity and slide. The application may take
 * away or delete inner widgets, and slots may delete the toast, so pointers are checked again
 * after either can have happened.
 */
#include "status_info/Toast.h"

#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "status_info/Toast_p.h"

#include "basicinput/Button.h"
#include "core/FontIcon.h"
#include "core/IconCatalog.h"
#include "core/MotionPolicy.h"
#include "core/Painting.h"
#include "core/ScreenExtent_p.h"
#include "core/TextGrowth_p.h"
#include "core/Typography.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "layout/Card.h"
#include "menus_toolbars/VeloraMenu_p.h"
#include "textfields/Label.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace velora::status_info {

namespace {

constexpr int kMaximumCardWidth = 380;
constexpr int kCompactCardWidth = 220;
constexpr int kBadgeSize = 28;
constexpr int kCardRowSpacing = 12;
constexpr int kTextColumnSpacing = 4;
constexpr int kCloseButtonSize = 24;
constexpr double kSurfaceRadius = 12.0;
// Times for a full run between 0 and 1; startAnimation shortens them when part of the way is
// already covered.
constexpr int kEntranceMs = 180;
constexpr int kExitMs = 140;

// One soft shadow: moved down by offset, grown by spread (a negative one shrinks it) and built
// from blur / 2 stacked rounded rectangles.
struct ShadowLayer
{
    int offset;
    int blur;
    int spread;
    double opacity;
};
constexpr ShadowLayer kShadowLayers[] = { { 8, 24, -8, 0.18 }, { 2, 6, -1, 0.10 } };

// Alpha comes last, unlike Qt's own #AARRGGBB form: an opaque (0x25, 0x3D, 0x48) becomes
// "#253D48FF".
QString overrideColor(const QColor &color)
{
    return QString::asprintf("#%02X%02X%02X%02X", color.red(), color.green(), color.blue(), color.alpha());
}

// Gives the light and dark themes the same tokens. Without @p withContrast the high contrast theme
// gets no override and keeps its own colours.
QJsonObject sameInThemes(const QJsonObject &tokens, bool withContrast)
{
    QJsonObject overrides { { QStringLiteral("light"), tokens }, { QStringLiteral("dark"), tokens } };
    if (withContrast)
        overrides.insert(QStringLiteral("contrast"), tokens);
    return overrides;
}

} // namespace

namespace detail {

QString toastActionCaption(const QAction *action)
{
    if (!action)
        return {};
    // Qt's derived icon text has its markers removed already; only the application's own one still
    // carries them, so each path removes them exactly once.
    const QString own = menus_toolbars::detail::ownIconText(action);
    if (!own.isEmpty())
        return menus_toolbars::detail::removeAccessMarkers(own);
    // The trailing dots of a menu text are dropped for the button: "Undo..." becomes "Undo".
    QString text = action->text();
    text.remove(QLatin1String("..."));
    return menus_toolbars::detail::removeAccessMarkers(text);
}

} // namespace detail

ToastPrivate::ToastPrivate(Toast *toast)
    : q(toast)
    , innerWidgets(toast, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        innerWidgetDeparted(widget, departure);
    })
{ }

void ToastPrivate::buildChildren()
{
    auto *outer = new QHBoxLayout(q);
    // The margin is room for the shadow, which the toast paints itself around the card.
    outer->setContentsMargins(kToastShadowMargin, kToastShadowMargin, kToastShadowMargin, kToastShadowMargin);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetNoConstraint);

    card = new QFrame(q);
    card->setObjectName(QStringLiteral("veloraToastCard"));
    card->setFrameShape(QFrame::NoFrame);
    // The card draws no background; its surface comes from the toast's paintEvent beneath it.
    card->setAttribute(Qt::WA_NoSystemBackground);
    outer->addWidget(card);

    cardRow = new QHBoxLayout(card);
    cardRow->setSpacing(kCardRowSpacing);

    badge = new layout::Card(card);
    badge->setObjectName(QStringLiteral("veloraToastStatusBadge"));
    badge->setBorderVisible(false);
    badge->setFixedSize(kBadgeSize, kBadgeSize);
    auto *badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->setSpacing(0);
    icon = new FontIcon(badge);
    icon->setObjectName(QStringLiteral("veloraToastIcon"));
    icon->setIconSize(16);
    icon->setFixedSize(16, 16);
    badgeLayout->addWidget(icon, 0, Qt::AlignCenter);
    cardRow->addWidget(badge);

    textColumn = new QVBoxLayout;
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(kTextColumnSpacing);
    cardRow->addLayout(textColumn, 1);

    const auto makeLabel = [this](const char *name) {
        auto *label = new textfields::Label(card);
        label->setObjectName(QLatin1String(name));
        label->setVeloraTypography(Typography::FontRole::BodyStrong);
        label->setTextColorRole(textfields::Label::Primary);
        // Markup in a title or message is shown literally instead of being interpreted.
        label->setTextFormat(Qt::PlainText);
        label->setTextElideMode(Qt::ElideNone);
        label->setWordWrap(false);
        textColumn->addWidget(label);
        return label;
    };
    titleLabel = makeLabel("veloraToastTitle");
    titleLabel->hide();
    messageLabel = makeLabel("veloraToastMessage");

    actionRow = new QWidget(card);
    auto *actionLayout = new QHBoxLayout(actionRow);
    actionLayout->setContentsMargins(0, 8, 0, 0);
    actionLayout->setSpacing(0);
    actionButton = new basicinput::Button(actionRow);
    actionButton->setObjectName(QStringLiteral("veloraToastAction"));
    actionButton->setVeloraStyle(basicinput::Button::Standard);
    actionButton->setVeloraSize(basicinput::Button::StandardSize);
    actionButton->setFontRole(Typography::FontRole::BodyStrong);
    actionButton->setFocusVisual(true);
    actionButton->hide();
    actionLayout->addWidget(actionButton, 0, Qt::AlignLeft);
    actionLayout->addStretch();
    actionRow->hide();
    textColumn->addWidget(actionRow);

    // The close button is a child of the card but not part of cardRow, so no layout moves it:
    // updateMessageWrapping sets its place and reserves the margin beside it.
    closeButton = new basicinput::Button(card);
    closeButton->setObjectName(QStringLiteral("veloraToastClose"));
    closeButton->setVeloraStyle(basicinput::Button::Subtle);
    closeButton->setVeloraSize(basicinput::Button::Small);
    closeButton->setVeloraLayout(basicinput::Button::IconOnly);
    closeButton->setIconGlyph(Typography::Icons::Dismiss, 12, Typography::FontFamily::VeloraIcons);
    closeButton->setFixedSize(kCloseButtonSize, kCloseButtonSize);
    closeButton->setFocusVisual(true);
    closeButton->setAccessibleName(Toast::tr("Dismiss notification"));
    closeButton->hide();

    QObject::connect(actionButton, &QAbstractButton::clicked, q, [this] { onActionClicked(); });
    QObject::connect(closeButton, &QAbstractButton::clicked, q,
        [this] { requestDismiss(Toast::CloseButton, false); });

    for (QWidget *holder : std::initializer_list<QWidget *> { card, badge, actionRow })
        innerWidgets.addHolder(holder);
    for (QWidget *part : std::initializer_list<QWidget *> {
             card, badge, icon, titleLabel, messageLabel, actionRow, actionButton, closeButton })
        innerWidgets.add(part, WidgetOwnership::Owned);

    opacity = new QGraphicsOpacityEffect(q);
    opacity->setOpacity(1.0);
    // Switched off at full opacity so that a resting toast paints directly, without the detour
    // through an offscreen image that an enabled effect takes.
    opacity->setEnabled(false);
    q->setGraphicsEffect(opacity);

    // The property is addressed by name, so this string must match the declared property.
    presentation = new QPropertyAnimation(q, "toastProgress", q);
    presentation->setObjectName(QStringLiteral("veloraToastPresentationAnimation"));

    positionAnimation = new QVariantAnimation(q);
    positionAnimation->setObjectName(QStringLiteral("veloraToastPositionAnimation"));
    // Moves the resting position only; the slide offset is added on top. A toast can thus shift
    // within its stack while its entrance is still running.
    QObject::connect(positionAnimation, &QVariantAnimation::valueChanged, q, [this](const QVariant &value) {
        basePosition = value.toPointF();
        updatePresentationPosition();
    });

    timer = new QTimer(q);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, q, [this] { requestDismiss(Toast::TimedOut, false); });
}

void ToastPrivate::innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    // What the toast tied to a widget that lives on elsewhere stays with the toast.
    if (departure == velora::detail::HostedWidgets::Departure::Moved)
        QObject::disconnect(widget, nullptr, q, nullptr);
    // Compared as objects, never followed: a widget being deleted is no longer of its own class.
    const auto within = [widget](const QWidget *part) {
        // Walks up the parents, so a part counts as inside the leaving widget at any depth.
        for (const QObject *w = part; w; w = w->parent()) {
            if (w == widget)
                return true;
        }
        return false;
    };
    const auto drop = [&](auto &part) {
        if (QPointer<const QObject>(part) == widget) {
            part = nullptr;
        } else if (part && within(part)) {
            // Inside a container that leaves, alive until a container being deleted deletes it.
            innerWidgets.forget(part);
            QObject::disconnect(part.data(), nullptr, q, nullptr);
            part = nullptr;
        }
    };
    // A container takes its contents along: the icon goes with the badge, the action button with
    // its row, and whatever is still inside the card goes with the card.
    drop(icon);
    drop(titleLabel);
    drop(messageLabel);
    drop(actionButton);
    drop(closeButton);
    drop(badge);
    drop(actionRow);
    // Both layouts belong to the card, so their pointers must not outlive the toast's hold on it.
    if (QPointer<const QObject>(card) == widget) {
        card = nullptr;
        cardRow = nullptr;
        textColumn = nullptr;
    }
    // A lost button can change whether the toast needs the mouse, and the remaining parts need a
    // new layout.
    updatePointerInteraction();
    q->refreshStackGeometry();
    q->update();
}

QWidget *ToastPrivate::liveHost() const
{
    return coordinator ? coordinator->host() : nullptr;
}

bool ToastPrivate::actionShown() const
{
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false while
    // the toast is not on screen, and the card is measured before that.
    return actionButton && !actionButton->isHidden();
}

QString ToastPrivate::severityGlyph() const
{
    switch (severity) {
    case Toast::Success:
        return Typography::Icons::glyph(QStringLiteral("ic_velora_checkmark_circle_16_regular"));
    case Toast::Warning:
        return Typography::Icons::Warning;
    case Toast::Error:
        return Typography::Icons::ErrorIcon;
    case Toast::Informational:
        break;
    }
    return Typography::Icons::Info;
}

QColor ToastPrivate::severityForeground() const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    switch (severity) {
    case Toast::Success:
        return colors.systemSuccess;
    case Toast::Warning:
        return colors.systemCaution;
    case Toast::Error:
        return colors.systemCritical;
    case Toast::Informational:
        break;
    }
    return colors.accentDefault;
}

QColor ToastPrivate::severityBackground() const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    switch (severity) {
    case Toast::Success:
        return colors.systemSuccessBg;
    case Toast::Warning:
        return colors.systemCautionBg;
    case Toast::Error:
        return colors.systemCriticalBg;
    case Toast::Informational:
        break;
    }
    if (q->effectiveTheme() == VeloraElement::Theme::HighContrast)
        return colors.systemInfoBg;
    // The informational badge is a quieter tint than the theme's info background.
    return q->effectiveThemeUsesDarkAppearance() ? QColor(0x25, 0x3D, 0x48) : QColor(0xEF, 0xF6, 0xFB);
}

void ToastPrivate::applyPalette()
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const bool highContrast = q->effectiveTheme() == VeloraElement::Theme::HighContrast;
    const bool dark = q->effectiveThemeUsesDarkAppearance();

    surfaceFill = colors.bgLayer;
    // Forced opaque because the shadow is painted underneath the surface and would otherwise show
    // through.
    surfaceFill.setAlpha(255);
    // High contrast gets a border in place of the shadow, which rebuildSurfaceCache leaves out for
    // that theme.
    surfaceBorder = highContrast ? colors.strokeCard : QColor(Qt::transparent);
    // The cache is checked by size and pixel ratio alone, so a colour change has to empty it here.
    surfaceCache = QPixmap();

    if (badge) {
        QJsonObject overrides = sameInThemes({ { QStringLiteral("bgLayer"), overrideColor(severityBackground()) } }, true);
        overrides.insert(QStringLiteral("radius"), QJsonObject { { QStringLiteral("control"), 8 } });
        badge->setThemeOverrides(overrides);
    }
    if (actionButton) {
        if (highContrast) {
            // Empty overrides remove those of an earlier theme, so the button takes the contrast
            // theme's own colours.
            actionButton->setThemeOverrides(QJsonObject());
        } else {
            const QString surface = overrideColor(dark ? colors.bgLayerAlt : colors.bgCanvas);
            const QString clear = QStringLiteral("#00000000");
            actionButton->setThemeOverrides(sameInThemes(
                {
                    { QStringLiteral("controlDefault"), surface },
                    { QStringLiteral("controlSecondary"),
                        dark ? QStringLiteral("#404040FF") : QStringLiteral("#ECECECFF") },
                    { QStringLiteral("controlTertiary"), surface },
                    { QStringLiteral("strokeDefault"), clear },
                    { QStringLiteral("strokeDivider"), clear },
                },
                false));
        }
    }
    if (closeButton) {
        // Replacing the button's primary text colour with the secondary one makes its glyph
        // quieter than the message.
        closeButton->setThemeOverrides(
            sameInThemes({ { QStringLiteral("textPrimary"), overrideColor(colors.textSecondary) } }, true));
    }
    if (icon) {
        icon->setGlyph(severityGlyph());
        icon->setColor(severityForeground());
    }
    q->update();
}

// Measures the toast from the outside in: visibility and margins, then the width, then the height
// of each text and of the button, and last the card's fixed size. The order matters, since every
// height depends on the text width. Fonts are also set before measuring. Run it again after any
// change to text, action, closability, margins, direction or fonts.
void ToastPrivate::updateMessageWrapping()
{
    // Without its card the toast has nothing left to lay out.
    if (!card || !cardRow)
        return;

    const bool hasAction = actionShown() && actionRow;
    const bool hasTitle = !title.isEmpty();
    // A lone message is centred with 12 pixels above and below, and its card may shrink to fit. A
    // title or an action aligns the content to the top with 16 pixels and keeps the full width.
    const bool rich = hasAction || hasTitle;
    const int vertical = rich ? 16 : 12;
    const Qt::Alignment alignment = rich ? Qt::AlignTop : Qt::AlignVCenter;
    if (badge)
        cardRow->setAlignment(badge, alignment);
    if (textColumn)
        cardRow->setAlignment(textColumn, alignment);

    // Contents margins are not mirrored by Qt, so the wider side is swapped by hand to stay with
    // the close button.
    const bool rightToLeft = q->layoutDirection() == Qt::RightToLeft;
    // 40 pixels hold the 24 pixel button with 8 on either side of it.
    const int closeSide = closable ? 40 : 16;
    const int left = rightToLeft ? closeSide : 16;
    const int right = rightToLeft ? 16 : closeSide;
    cardRow->setContentsMargins(left, vertical, right, vertical);

    if (titleLabel)
        titleLabel->setVisible(hasTitle);
    if (messageLabel) {
        messageLabel->setVisible(!message.isEmpty());
        // Under a title the message steps back to the lighter style. This has to happen before the
        // text is measured below, because the font decides its width.
        messageLabel->setVeloraTypography(
            hasTitle ? Typography::FontRole::Body : Typography::FontRole::BodyStrong);
        messageLabel->setTextColorRole(hasTitle ? textfields::Label::Secondary : textfields::Label::Primary);
    }
    if (actionRow)
        actionRow->setVisible(hasAction);

    // The card's widths hold its text: they grow with it at larger font scales.
    const int maximumWidth = velora::detail::grownWidth(kMaximumCardWidth, *q, Typography::FontRole::Body);
    const int compactWidth = velora::detail::grownWidth(kCompactCardWidth, *q, Typography::FontRole::Body);
    int width = maximumWidth;
    if (QWidget *host = liveHost()) {
        const int available
            = overlay::overlaySurfaceRect(host).width() - placementMargins.left() - placementMargins.right();
        // A surface 300 wide with margins of 16 on both sides leaves 268. The lower bound keeps
        // the width positive when the margins use up the whole host.
        width = std::clamp(available, 1, maximumWidth);
    }
    // Everything beside the text: 12 + 16 + 16 + 28 = 72, or 96 with a close button. A 380 pixel
    // card then leaves 308 or 284 for text.
    const int chrome = kCardRowSpacing + left + right + kBadgeSize;
    if (!rich) {
        int natural = 0;
        for (const textfields::Label *label : { titleLabel.data(), messageLabel.data() }) {
            if (!label)
                continue;
            const QString &text = label == titleLabel ? title : message;
            // size() measures the widest line of a text with line breaks, whereas
            // horizontalAdvance() would count it as one long line.
            if (!text.isEmpty())
                natural = std::max(natural, QFontMetrics(label->font()).size(0, text).width());
        }
        // A message 100 wide still gets the compact 220, and one 250 wide gets 322 without a close
        // button. The host's limit comes last and wins over the compact width.
        width = std::min(width, std::max(compactWidth, natural + chrome));
    }
    const int textWidth = std::max(1, width - chrome);
    const int bodyLineHeight = q->themeFont(Typography::FontRole::Body).lineHeight;

    int content = 0;
    int visibleLabels = 0;
    for (textfields::Label *label : { titleLabel.data(), messageLabel.data() }) {
        if (!label)
            continue;
        const QString &text = label == titleLabel ? title : message;
        const QFontMetrics metrics(label->font());
        // A line break needs wrapping mode even when the text is short enough for one line.
        const bool wrap = metrics.horizontalAdvance(text) > textWidth || text.contains(QLatin1Char('\n'));
        label->setWordWrap(wrap);
        label->setFixedWidth(textWidth);
        // Lifts the fixed height left by the previous pass, so that it does not carry over into
        // this one.
        label->setMinimumHeight(0);
        label->setMaximumHeight(QWIDGETSIZE_MAX);
        const int height = std::max(wrap ? label->heightForWidth(textWidth) : metrics.height(), bodyLineHeight);
        label->setFixedHeight(height);
        if (!text.isEmpty()) {
            content += height;
            ++visibleLabels;
        }
    }
    // The column puts its spacing between two labels, so it counts only when both have text.
    if (visibleLabels == 2)
        content += kTextColumnSpacing;

    if (hasAction) {
        // Room in the button that its caption cannot use: 24 pixels without an icon, or 48 with
        // one 16 wide.
        const int iconSpace = actionButton->icon().isNull() ? 24 : actionButton->iconSize().width() + 32;
        const int wrapWidth = std::max(1, textWidth - iconSpace);
        QStringList lines;
        qreal widest = 0.0;
        QTextOption option;
        // Breaks between words where possible, and inside a word that is wider than the button by
        // itself.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        const QString caption = detail::toastActionCaption(action);
        // A text layout does not start a new line at a newline character, so each part of the
        // caption is laid out separately.
        for (const QString &part : caption.split(QLatin1Char('\n'))) {
            QTextLayout layout(part, actionButton->font());
            layout.setTextOption(option);
            layout.beginLayout();
            int produced = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(wrapWidth);
                // Trimming removes the space at which the line was broken, which would push a line
                // off centre.
                lines.append(part.mid(line.textStart(), line.textLength()).trimmed());
                widest = std::max(widest, line.naturalTextWidth());
                ++produced;
            }
            layout.endLayout();
            // A part that yields no line still counts as an empty one, so the lines and the
            // button's height stay in step.
            if (produced == 0)
                lines.append(QString());
        }
        actionButton->setText(lines.join(QLatin1Char('\n')));
        const int lineHeight = std::max(QFontMetrics(actionButton->font()).height(), bodyLineHeight);
        const int buttonHeight = std::max(32, int(lines.size()) * lineHeight + 8);
        // The button fits its widest line, but never exceeds the text column.
        const int buttonWidth = std::min(textWidth, std::max(32, int(std::ceil(widest)) + iconSpace));
        actionButton->setFixedSize(buttonWidth, buttonHeight);
        // The column already adds 4 pixels above the row, so 8 more make the gap of 12 that the
        // content height counts below.
        const int rowTop = visibleLabels > 0 ? kCardRowSpacing - kTextColumnSpacing : 0;
        actionRow->layout()->setContentsMargins(0, rowTop, 0, 0);
        actionRow->setFixedHeight(buttonHeight + rowTop);
        content += (visibleLabels > 0 ? kCardRowSpacing : 0) + buttonHeight;
    }

    // The badge sets the minimum: a one-line message gives 28 + 2 * 12 = 52.
    cardSize = QSize(width, std::max(kBadgeSize, content) + 2 * vertical);
    card->setFixedSize(cardSize);
    if (closeButton) {
        // On a card 380 wide the button starts at 348, leaving 8 pixels to the right edge;
        // visualRect mirrors this to 8 from the left for right-to-left.
        closeButton->setGeometry(QStyle::visualRect(q->layoutDirection(), QRect(QPoint(), cardSize),
            QRect(cardSize.width() - 32, 8, kCloseButtonSize, kCloseButtonSize)));
    }
    q->updateGeometry();
}

void ToastPrivate::updatePointerInteraction()
{
    // With nothing to click or hover, the toast lets the mouse through to whatever lies beneath
    // it.
    const bool interactive = (hasLiveAction() && actionShown()) || pauseOnHover || closable;
    q->setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
}

void ToastPrivate::syncActionButton()
{
    if (!actionButton) {
        // The action stays the toast's, without a button to show it on.
    } else if (QAction *live = action.data()) {
        const QString caption = detail::toastActionCaption(live);
        const QIcon actionIcon = live->icon();
        // The caption goes in unwrapped; the layout pass later replaces it with the broken lines.
        // The accessible name below keeps the unbroken text.
        actionButton->setText(caption);
        actionButton->setIcon(actionIcon);
        actionButton->setEnabled(live->isEnabled());
        if (caption.isEmpty() && !actionIcon.isNull())
            actionButton->setVeloraLayout(basicinput::Button::IconOnly);
        else if (!caption.isEmpty() && !actionIcon.isNull())
            actionButton->setVeloraLayout(basicinput::Button::IconBefore);
        else
            actionButton->setVeloraLayout(basicinput::Button::TextOnly);
        actionButton->setAccessibleName(caption);
        // An action with neither caption nor icon would give a blank button, so it is not shown.
        actionButton->setVisible(live->isVisible() && (!caption.isEmpty() || !actionIcon.isNull()));
    } else {
        actionButton->hide();
        actionButton->setText(QString());
        actionButton->setIcon(QIcon());
    }
    updatePointerInteraction();
    q->refreshStackGeometry();
}

void ToastPrivate::onActionClicked()
{
    // Triggering runs the application's slots, which may delete the action or the toast. Both are
    // therefore held by guarded pointers, and the toast is checked before it is touched again.
    QPointer<QAction> live = action;
    if (!live || !live->isEnabled())
        return;
    QPointer<Toast> self(q);
    // While this is set, a slot that calls dismiss() reports the action as the reason, just as if
    // the toast had closed itself.
    actionInProgress = true;
    live->activate(QAction::Trigger);
    if (!self)
        return;
    actionInProgress = false;
    // A slot may have closed the toast already. If it has only begun the exit, the request below
    // changes nothing.
    if (open)
        requestDismiss(Toast::ActionInvoked, false);
}

void ToastPrivate::dropFinishConnection()
{
    QObject::disconnect(finishConnection);
    finishConnection = {};
}

void ToastPrivate::updatePresentationPosition()
{
    if (!positioned)
        return;
    // Without full motion the toast still fades but stays in place.
    const bool slides = animationEnabled && MotionPolicy::instance().mode() == MotionPolicy::Full;
    const double offset = slides ? slideOffset : 0.0;
    q->move(qRound(basePosition.x()), qRound(basePosition.y() + offset));
}

void ToastPrivate::startAnimation(double target)
{
    presentation->stop();
    // A connection left from an interrupted exit would close the toast when this new animation
    // finishes.
    dropFinishConnection();
    // The comparison is relative and useless near zero, so both sides are moved up by 1. At the
    // target there is nothing to animate, so a dismissal is completed here.
    if (qFuzzyCompare(1.0 + progress, 1.0 + target)) {
        q->setToastProgress(target);
        if (std::abs(target) <= 1e-12)
            finalizeDismiss();
        return;
    }
    // setToastProgress scales the slide from this starting point. It does so only on the way in;
    // an exit keeps the offset it has and just fades.
    slideStartProgress = progress;
    slideDistance = slideOffset;
    slideActive = target > progress;
    presentation->setStartValue(progress);
    presentation->setEndValue(target);
    const int fullMs = slideActive ? kEntranceMs : kExitMs;
    // The time follows the distance, so the speed stays even: an exit that begins at 0.5 takes 70
    // of the 140 ms.
    const int durationMs = std::max(1, int(std::lround(fullMs * std::abs(target - progress))));
    const VeloraElement::Animation motion = q->themeAnimation();
    presentation->setEasingCurve(target > progress ? motion.decelerate : motion.exit);
    // Connected before the start, so that a transition which finishes within the call below is not
    // missed.
    if (std::abs(target) <= 1e-12)
        finishConnection
            = QObject::connect(presentation, &QAbstractAnimation::finished, q, [this] { finalizeDismiss(); });
    velora::detail::startMotionTransition(
        presentation, durationMs, animationEnabled && q->isVisible(), QAbstractAnimation::KeepWhenStopped);
}

void ToastPrivate::restartDurationTimer()
{
    timer->stop();
    timerPaused = false;
    remainingMs = duration;
    // A duration of 0 means no time limit: the toast stays until something dismisses it.
    if (!open || duration <= 0)
        return;
    // With the pointer already on the toast the countdown begins paused, with the whole duration
    // left for when the pointer leaves.
    if (pauseOnHover && q->testAttribute(Qt::WA_UnderMouse)) {
        timerPaused = true;
        return;
    }
    timer->start(duration);
}

void ToastPrivate::pauseDurationTimer()
{
    if (!open || !pauseOnHover || timerPaused)
        return;
    // A 5000 ms toast entered after 2000 ms keeps 3000. The minimum of 1 matters because resuming
    // skips a remainder of 0, and such a toast would then stay open.
    if (timer->isActive())
        remainingMs = std::max(1, timer->remainingTime());
    else if (remainingMs <= 0)
        remainingMs = duration;
    timer->stop();
    timerPaused = true;
}

void ToastPrivate::resumeDurationTimer()
{
    if (!timerPaused)
        return;
    timerPaused = false;
    if (open && remainingMs > 0)
        timer->start(remainingMs);
}

// The first request fixes the reason; later ones during the exit are ignored unless they are
// immediate, which cuts the exit short. A close click on a toast that is already timing out
// therefore still reports TimedOut.
void ToastPrivate::requestDismiss(Toast::DismissReason reason, bool immediate)
{
    if (!open)
        return;
    if (!dismissing) {
        dismissing = true;
        dismissReason = reason;
        timer->stop();
        timerPaused = false;
        remainingMs = 0;
        if (!immediate && animationEnabled) {
            startAnimation(0.0);
            return;
        }
    } else if (!immediate) {
        return;
    }
    presentation->stop();
    finalizeDismiss();
}

void ToastPrivate::finalizeDismiss()
{
    if (!open && !q->isVisible())
        return;
    // Everything is stopped before hide(), because hideEvent runs a running presentation to its
    // end, and that would lead back into this function.
    dropFinishConnection();
    presentation->stop();
    positionAnimation->stop();
    timer->stop();
    dismissing = false;
    timerPaused = false;
    remainingMs = 0;
    q->hide();

    // Host, placement and reason are copied while they are still valid: detaching, the reset and
    // the slots below may all change them.
    QPointer<QWidget> host = coordinator->host() ? coordinator->host() : q->parentWidget();
    const Toast::Placement stack = placement;
    coordinator->detach();
    const Toast::DismissReason reason = dismissReason;
    dismissReason = Toast::Programmatic;
    positioned = false;
    const bool wasOpen = open;
    // Cleared before any signal, so that slots see a closed toast and may open it again.
    open = false;

    // Slots may delete the toast; nothing of it is touched once it is gone.
    Toast *const toast = q;
    QPointer<Toast> self(toast);
    if (wasOpen)
        Q_EMIT toast->isOpenChanged(false);
    if (!self)
        return;
    Q_EMIT toast->dismissed();
    if (!self)
        return;
    Q_EMIT toast->dismissedWithReason(reason);
    if (!self)
        return;
    if (host)
        Toast::relayoutHostStack(host, stack);
    // A slot may have reopened the toast, and then it must survive.
    if (self && deleteWhenDismissed && !open)
        toast->deleteLater();
}

// The host is gone, so there is no stack to close up. State is reset and the animations and timer
// are stopped, without emitting any signal here.
void ToastPrivate::onHostDestroyed()
{
    presentation->stop();
    positionAnimation->stop();
    timer->stop();
    dismissing = false;
    actionInProgress = false;
    timerPaused = false;
    remainingMs = 0;
    open = false;
}

QString ToastPrivate::accessibleAnnouncementText() const
{
    if (!title.isEmpty() && !message.isEmpty())
        return title + QStringLiteral(": ") + message;
    return title.isEmpty() ? message : title;
}

void ToastPrivate::syncAccessibleName()
{
    const QString text = accessibleAnnouncementText();
    const QString current = q->accessibleName();
    // The name is replaced only while it is empty or still the one set here earlier; a name chosen
    // by the application is kept.
    if (current.isEmpty() || current == lastAutoAccessibleName)
        q->setAccessibleName(text);
    lastAutoAccessibleName = text;
}

void ToastPrivate::announceAccessibility()
{
    const QString text = accessibleAnnouncementText();
    if (text.isEmpty())
        return;
    QAccessibleAnnouncementEvent event(q, text);
    event.setPoliteness(severity == Toast::Error ? QAccessible::AnnouncementPoliteness::Assertive
                                                 : QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
}

void ToastPrivate::rebuildSurfaceCache(const QSize &deviceSize, qreal dpr)
{
    surfaceCache = QPixmap(deviceSize);
    surfaceCache.setDevicePixelRatio(dpr);
    surfaceCache.fill(Qt::transparent);
    QPainter painter(&surfaceCache);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int width = q->width();
    const int height = q->height();
    if (q->effectiveTheme() != VeloraElement::Theme::HighContrast) {
        for (const ShadowLayer &layer : kShadowLayers) {
            // Only the half blur is whole; the rest must stay real or the layers round to nothing.
            const int half = layer.blur / 2;
            const int steps = std::max(1, half);
            // The layers overlap, so their alphas add up. For a blur of 24 the weights from 1 down
            // to 1/12 sum to 6.5, and 2 / 13 brings that back to 1, which makes the sum equal the
            // layer's opacity.
            const double scale = 2.0 / (half + 1);
            for (int i = 0; i < steps; ++i) {
                QColor shade(Qt::black);
                shade.setAlphaF(float((1.0 - double(i) / steps) * layer.opacity * scale));
                painter.setBrush(shade);
                // For the wide layer this runs from -8 to 3, with the corner radius going from 4
                // to 15 so that the corners stay parallel.
                const double grow = layer.spread + i;
                const QRectF rect(kToastShadowMargin - grow, kToastShadowMargin + layer.offset - grow,
                    width - 2 * kToastShadowMargin + 2 * grow, height - 2 * kToastShadowMargin + 2 * grow);
                const double radius = kSurfaceRadius + grow;
                painter.drawRoundedRect(rect, radius, radius);
            }
        }
    }
    // Painted last, so that the surface covers the inner part of the shadow.
    painting::paintRoundedSurface(painter,
        QRectF(kToastShadowMargin, kToastShadowMargin, width - 2 * kToastShadowMargin,
            height - 2 * kToastShadowMargin),
        { surfaceFill, surfaceBorder, 1.0, kSurfaceRadius });
}

Toast::Toast(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<ToastPrivate>(this))
{
    setObjectName(QStringLiteral("veloraToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Lets whatever lies behind the toast show through its shadow margin.
    setAttribute(Qt::WA_TranslucentBackground);
    d_ptr->coordinator = new overlay::OverlayCoordinator(this, this);
    connect(d_ptr->coordinator, &overlay::OverlayCoordinator::hostGeometryChanged, this, [this] {
        // The stacks of an edge give way to each other, so they are placed together, by the first toast
        // of the edge to hear of the change.
        QWidget *host = d_ptr->liveHost();
        if (!host || !d_ptr->open)
            syncGeometry(false);
        else if (ToastPrivate::firstOfEdge(host, d_ptr->placement) == this)
            ToastPrivate::syncEdge(host, d_ptr->placement, false);
    });
    connect(d_ptr->coordinator, &overlay::OverlayCoordinator::hostDestroyed, this,
        [this] { d_ptr->onHostDestroyed(); });
    d_ptr->buildChildren();
    // An explicit hide keeps the toast from appearing together with its parent when that is shown.
    hide();
    d_ptr->syncAccessibleName();
    d_ptr->updatePointerInteraction();
    d_ptr->applyPalette();
    d_ptr->updateMessageWrapping();
}

Toast::~Toast()
{
    d_ptr->dropFinishConnection();
    // An action parented to the toast is destroyed with its children, after the private part is gone.
    disconnect(d_ptr->actionChangedConnection);
    disconnect(d_ptr->actionDestroyedConnection);
    // Only a toast that is still open holds a place in a stack. No closing signals are emitted
    // from here.
    if (d_ptr->open) {
        d_ptr->open = false;
        // The others close the gap; this toast no longer counts as open in its stack.
        if (QWidget *host = d_ptr->liveHost())
            relayoutHostStack(host, d_ptr->placement);
    }
}

QString Toast::title() const
{
    return d_ptr->title;
}

void Toast::setTitle(const QString &title)
{
    if (d_ptr->title == title)
        return;
    d_ptr->title = title;
    if (d_ptr->titleLabel) {
        d_ptr->titleLabel->setText(title);
        d_ptr->titleLabel->setVisible(!title.isEmpty());
    }
    if (d_ptr->messageLabel)
        d_ptr->messageLabel->setTextColorRole(
            title.isEmpty() ? textfields::Label::Primary : textfields::Label::Secondary);
    refreshStackGeometry();
    d_ptr->syncAccessibleName();
    // Emitted last, once labels, geometry and accessible name follow the new title, since a slot
    // may read or change any of them.
    Q_EMIT titleChanged(title);
}

QString Toast::message() const
{
    return d_ptr->message;
}

void Toast::setMessage(const QString &message)
{
    if (d_ptr->message == message)
        return;
    d_ptr->message = message;
    if (d_ptr->messageLabel)
        d_ptr->messageLabel->setText(message);
    refreshStackGeometry();
    d_ptr->syncAccessibleName();
    Q_EMIT messageChanged(message);
}

Toast::Severity Toast::severity() const
{
    return d_ptr->severity;
}

void Toast::setSeverity(Severity severity)
{
    if (!velora::detail::acceptEnumValue(severity, velora::logging::layoutCategory()))
        return;
    if (d_ptr->severity == severity)
        return;
    d_ptr->severity = severity;
    d_ptr->applyPalette();
    Q_EMIT severityChanged(severity);
}

QMargins Toast::placementMargins() const
{
    return d_ptr->placementMargins;
}

void Toast::setPlacementMargins(const QMargins &margins)
{
    // Compared after bounding, so a request that ends at the margins already in force neither lays
    // out nor signals.
    const QMargins clamped = velora::detail::boundedExtent(margins);
    if (d_ptr->placementMargins == clamped)
        return;
    d_ptr->placementMargins = clamped;
    refreshStackGeometry();
    Q_EMIT placementMarginsChanged(clamped);
}

int Toast::duration() const
{
    return d_ptr->duration;
}

void Toast::setDuration(int durationMs)
{
    // Negative durations count as 0, which is no time limit.
    const int stored = std::max(0, durationMs);
    if (d_ptr->duration == stored)
        return;
    d_ptr->duration = stored;
    // An open toast starts over with the full new duration; the time already spent is not
    // deducted.
    if (d_ptr->open)
        d_ptr->restartDurationTimer();
    Q_EMIT durationChanged(stored);
}

bool Toast::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void Toast::setAnimationEnabled(bool enabled)
{
    if (d_ptr->animationEnabled == enabled)
        return;
    d_ptr->animationEnabled = enabled;
    QPointer<Toast> self(this);
    Q_EMIT animationEnabledChanged(enabled);
    if (!self || enabled)
        return;
    // Jumping to the end may finish a dismissal, whose slots may delete the toast.
    if (d_ptr->positionAnimation->state() == QAbstractAnimation::Running)
        d_ptr->positionAnimation->setCurrentTime(d_ptr->positionAnimation->duration());
    if (self && d_ptr->presentation->state() == QAbstractAnimation::Running)
        d_ptr->presentation->setCurrentTime(d_ptr->presentation->duration());
}

QAction *Toast::action() const
{
    return d_ptr->action.data();
}

// Follows the action without owning it: its changes update the button, and its destruction clears
// it and signals null. The old action is disconnected first, so it can no longer touch the button.
void Toast::setAction(QAction *action)
{
    if (action == d_ptr->action.data())
        return;
    disconnect(d_ptr->actionChangedConnection);
    disconnect(d_ptr->actionDestroyedConnection);
    d_ptr->action = action;
    if (action) {
        d_ptr->actionChangedConnection
            = connect(action, &QAction::changed, this, [this] { d_ptr->syncActionButton(); });
        d_ptr->actionDestroyedConnection = connect(action, &QObject::destroyed, this, [this] {
            disconnect(d_ptr->actionChangedConnection);
            disconnect(d_ptr->actionDestroyedConnection);
            d_ptr->action = nullptr;
            d_ptr->syncActionButton();
            Q_EMIT actionChanged(nullptr);
        });
    }
    d_ptr->syncActionButton();
    Q_EMIT actionChanged(action);
}

bool Toast::isClosable() const
{
    return d_ptr->closable;
}

void Toast::setClosable(bool closable)
{
    if (d_ptr->closable == closable)
        return;
    d_ptr->closable = closable;
    if (d_ptr->closeButton)
        d_ptr->closeButton->setVisible(closable);
    // A toast that can be closed must accept the mouse, and its margin on that side grows from 16
    // to 40, so both are refreshed.
    d_ptr->updatePointerInteraction();
    refreshStackGeometry();
    Q_EMIT closableChanged(closable);
}

bool Toast::isPauseOnHoverEnabled() const
{
    return d_ptr->pauseOnHover;
}

void Toast::setPauseOnHoverEnabled(bool enabled)
{
    if (d_ptr->pauseOnHover == enabled)
        return;
    d_ptr->pauseOnHover = enabled;
    // Leaving the toast resumes the timer only while this option is on, so a paused countdown has
    // to be resumed here or it would stay stopped.
    if (!enabled && d_ptr->timerPaused)
        d_ptr->resumeDurationTimer();
    d_ptr->updatePointerInteraction();
    Q_EMIT pauseOnHoverEnabledChanged(enabled);
}

QString Toast::updateKey() const
{
    return d_ptr->updateKey;
}

void Toast::setUpdateKey(const QString &key)
{
    if (d_ptr->updateKey == key)
        return;
    d_ptr->updateKey = key;
    Q_EMIT updateKeyChanged(key);
}

bool Toast::isOpen() const
{
    return d_ptr->open;
}

double Toast::toastProgress() const
{
    return d_ptr->progress;
}

void Toast::setToastProgress(double progress)
{
    const double previous = d_ptr->progress;
    // Clamping does not remove a NaN, so it is turned into 0 first.
    d_ptr->progress = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    if (qFuzzyCompare(d_ptr->progress, 1.0))
        d_ptr->slideOffset = 0.0;
    else if (d_ptr->slideActive && d_ptr->slideStartProgress < 1.0)
        d_ptr->slideOffset
            = d_ptr->slideDistance * (1.0 - d_ptr->progress) / (1.0 - d_ptr->slideStartProgress);
    d_ptr->opacity->setEnabled(d_ptr->progress < 1.0);
    d_ptr->opacity->setOpacity(d_ptr->progress);
    d_ptr->updatePresentationPosition();
    if (d_ptr->progress != previous)
        Q_EMIT toastProgressChanged(d_ptr->progress);
}

void Toast::dismiss()
{
    d_ptr->requestDismiss(d_ptr->actionInProgress ? ActionInvoked : Programmatic, false);
}

QSize Toast::visibleCardSizeHint() const
{
    if (d_ptr->cardSize.width() >= 0 && d_ptr->cardSize.height() >= 0)
        return d_ptr->cardSize;
    // Used while the card has no valid size: the compact width and the height of a one-line
    // message.
    return QSize(kCompactCardWidth, 52);
}

QSize Toast::sizeHint() const
{
    // The widget is larger than the visible card by the shadow margin on every side.
    return visibleCardSizeHint() + QSize(2 * kToastShadowMargin, 2 * kToastShadowMargin);
}

QSize Toast::minimumSizeHint() const
{
    return sizeHint();
}

void Toast::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (d_ptr->pauseOnHover)
        d_ptr->pauseDurationTimer();
}

void Toast::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (d_ptr->pauseOnHover)
        d_ptr->resumeDurationTimer();
}

void Toast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The ratio the pixels really land on: rendering into an image of another ratio than the window's
    // must not scale a cache made for the window.
    const painting::DpiPaintMetrics metrics(painter.deviceTransform());
    const qreal dpr = metrics.pixelAligned ? std::max(metrics.scaleX, metrics.scaleY) : devicePixelRatioF();
    const QSize deviceSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    // An emptied cache has no size, so the reset in applyPalette leads to a rebuild here as well.
    if (d_ptr->surfaceCache.size() != deviceSize
        || !qFuzzyCompare(d_ptr->surfaceCache.devicePixelRatio(), dpr))
        d_ptr->rebuildSurfaceCache(deviceSize, dpr);
    painter.drawPixmap(0, 0, d_ptr->surfaceCache);
}

void Toast::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden toast does not finish a move; it takes its final place at once.
    d_ptr->positionAnimation->stop();
    d_ptr->basePosition = d_ptr->endPosition;
    // A pending exit completes here, finishing its dismissal.
    if (d_ptr->presentation->state() == QAbstractAnimation::Running)
        d_ptr->presentation->setCurrentTime(d_ptr->presentation->duration());
}

void Toast::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The margins and the close button are mirrored by hand, so a new direction needs a new
    // layout. Without cardRow there is nothing to lay out.
    if (event->type() == QEvent::LayoutDirectionChange && d_ptr && d_ptr->cardRow)
        refreshStackGeometry();
}

void Toast::onThemeUpdated()
{
    d_ptr->applyPalette();
    for (VeloraElement *part : std::initializer_list<VeloraElement *> {
             d_ptr->titleLabel, d_ptr->messageLabel, d_ptr->icon, d_ptr->actionButton, d_ptr->closeButton }) {
        if (part)
            part->onThemeUpdated();
    }
    // Comes after the parts have taken the theme, since their fonts decide the measurements.
    refreshStackGeometry();
}

} // namespace velora::status_info
