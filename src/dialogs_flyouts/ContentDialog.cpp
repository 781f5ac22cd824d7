#include "dialogs_flyouts/ContentDialog.h"

#include "dialogs_flyouts/ContentDialogAccessibility_p.h"
#include "dialogs_flyouts/ContentDialog_p.h"
#include "dialogs_flyouts/overlay/ModalFocusTrap_p.h"

#include "basicinput/Button.h"
#include "core/AnchorLayout.h"
#include "core/ParentLoop_p.h"
#include "core/ScreenExtent_p.h"
#include "core/TextGrowth_p.h"
#include "textfields/Label.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

namespace velora::dialogs_flyouts {

namespace {

constexpr int kPadding = 24;
constexpr int kTitleGap = 12;
constexpr int kButtonHeight = 32;
constexpr int kButtonMinimumWidth = 96;
constexpr int kButtonSpacing = 8;

AnchorLayout::Anchor anchorTo(QWidget *target, AnchorLayout::Edge edge, int offset)
{
    AnchorLayout::Anchor anchor;
    anchor.target = target;
    anchor.edge = edge;
    anchor.offset = offset;
    return anchor;
}

} // namespace

ContentDialog::ContentDialog(QWidget *parent)
    : Dialog(parent)
    , d_ptr(std::make_unique<ContentDialogPrivate>(this))
{
    setSmokeEnabled(true);
    setDragEnabled(false);
    setupInternalLayout();
    setMinimumWidth(2 * shadowSize() + 320);
    ContentDialog::onThemeUpdated();

    detail::ensureContentDialogAccessibilityFactory();
    // The modal state is reported only while the dialog is open and blocks its window.
    connect(this, &Dialog::isOpenChanged, this, [this] {
        if (isModal())
            detail::notifyContentDialogAccessibilityModalChanged(this);
    });
    connect(this, &Dialog::modalChanged, this, [this] {
        if (isOpen())
            detail::notifyContentDialogAccessibilityModalChanged(this);
    });
    // The entrance fade ends by restoring the size the dialog opened with: a content that grew
    // meanwhile gets its room back.
    connect(this, &Dialog::opened, this, [this] { d_ptr->fitContent(); });
}

ContentDialog::~ContentDialog() = default;

void ContentDialog::setupInternalLayout()
{
    auto *anchorLayout = new AnchorLayout(this);

    d_ptr->title = new textfields::Label(this);
    d_ptr->title->setVeloraTypography(Typography::FontRole::Subtitle);
    d_ptr->title->setTextColorRole(textfields::Label::Primary);
    d_ptr->title->setWordWrap(true);
    d_ptr->title->hide();
    AnchorLayout::Anchors &titleAnchors = d_ptr->title->anchors();
    titleAnchors.top = anchorTo(this, AnchorLayout::Top, kPadding);
    titleAnchors.left = anchorTo(this, AnchorLayout::Left, kPadding);
    titleAnchors.right = anchorTo(this, AnchorLayout::Right, -kPadding);
    anchorLayout->addWidget(d_ptr->title);
    d_ptr->innerWidgets.add(d_ptr->title, WidgetOwnership::Owned);

    d_ptr->buttonBar = new QWidget(this);
    AnchorLayout::Anchors barAnchors;
    barAnchors.left = anchorTo(this, AnchorLayout::Left, 0);
    barAnchors.right = anchorTo(this, AnchorLayout::Right, 0);
    barAnchors.bottom = anchorTo(this, AnchorLayout::Bottom, 0);
    anchorLayout->addAnchoredWidget(d_ptr->buttonBar, barAnchors);
    d_ptr->innerWidgets.add(d_ptr->buttonBar, WidgetOwnership::Owned);
    d_ptr->innerWidgets.addHolder(d_ptr->buttonBar);

    auto *row = new QHBoxLayout(d_ptr->buttonBar);
    row->setContentsMargins(kPadding, 0, kPadding, 0);
    row->setSpacing(kButtonSpacing);
    d_ptr->applyButtonBarHeight();

    const auto makeButton = [this, row](void (ContentDialog::*clickedSignal)(), int result) {
        auto *button = new basicinput::Button(d_ptr->buttonBar);
        button->setMinimumWidth(kButtonMinimumWidth);
        row->addWidget(button, 1);
        d_ptr->innerWidgets.add(button, WidgetOwnership::Owned);
        connect(button, &QAbstractButton::clicked, this, [this, clickedSignal, result] {
            const QPointer<ContentDialog> self(this);
            Q_EMIT(this->*clickedSignal)();
            if (self)
                done(result);
        });
        return button;
    };
    d_ptr->primary = makeButton(&ContentDialog::primaryButtonClicked, 1);
    d_ptr->secondary = makeButton(&ContentDialog::secondaryButtonClicked, 2);
    d_ptr->close = makeButton(&ContentDialog::closeButtonClicked, 0);

    updateButtonBar();
}

QString ContentDialog::title() const
{
    return d_ptr->titleText;
}

void ContentDialog::setTitle(const QString &title)
{
    if (title == d_ptr->titleText)
        return;
    d_ptr->titleText = title;
    if (d_ptr->title) {
        d_ptr->title->setText(title);
        d_ptr->title->setVisible(!title.isEmpty());
    }
    updateContentAnchors();
    detail::notifyContentDialogAccessibilityTitleChanged(this);
    Q_EMIT titleChanged(title);
}

QString ContentDialog::primaryButtonText() const
{
    return d_ptr->primaryText;
}

void ContentDialog::setPrimaryButtonText(const QString &text)
{
    if (text == d_ptr->primaryText)
        return;
    d_ptr->primaryText = text;
    if (d_ptr->primary)
        d_ptr->primary->setText(text);
    updateButtonBar();
    Q_EMIT primaryButtonTextChanged(text);
}

QString ContentDialog::secondaryButtonText() const
{
    return d_ptr->secondaryText;
}

void ContentDialog::setSecondaryButtonText(const QString &text)
{
    if (text == d_ptr->secondaryText)
        return;
    d_ptr->secondaryText = text;
    if (d_ptr->secondary)
        d_ptr->secondary->setText(text);
    updateButtonBar();
    Q_EMIT secondaryButtonTextChanged(text);
}

QString ContentDialog::closeButtonText() const
{
    return d_ptr->closeText;
}

void ContentDialog::setCloseButtonText(const QString &text)
{
    if (text == d_ptr->closeText)
        return;
    d_ptr->closeText = text;
    if (d_ptr->close)
        d_ptr->close->setText(text);
    updateButtonBar();
    Q_EMIT closeButtonTextChanged(text);
}

int ContentDialog::defaultButton() const
{
    return d_ptr->defaultButton;
}

void ContentDialog::setDefaultButton(int button)
{
    if (d_ptr->defaultButton == button)
        return;
    d_ptr->defaultButton = button;
    updateButtonBar();
    Q_EMIT defaultButtonChanged(button);
}

QWidget *ContentDialog::content() const
{
    return d_ptr->content;
}

void ContentDialog::setContent(QWidget *widget)
{
    if (d_ptr->content == widget)
        return;
    if (!velora::detail::acceptChildWithoutLoop(this, widget,
            "ContentDialog: refused a content widget that is the dialog itself or one of its ancestors"))
        return;
    if (QWidget *previous = d_ptr->hostedContent.forget(d_ptr->content)) {
        previous->removeEventFilter(d_ptr.get());
        if (auto *anchorLayout = qobject_cast<AnchorLayout *>(layout()))
            anchorLayout->removeWidget(previous);
        previous->setParent(nullptr);
    }
    d_ptr->content = widget;
    if (!widget)
        return;
    d_ptr->hostedContent.add(widget, WidgetOwnership::Borrowed);
    widget->setParent(this);
    updateContentAnchors();
    widget->installEventFilter(d_ptr.get());
    widget->show();
}

void ContentDialog::setButtonBarHeight(int height)
{
    height = std::min(height, velora::detail::kMaximumExtent);
    if (height <= 0 || height == d_ptr->buttonBarHeight)
        return;
    d_ptr->buttonBarHeight = height;
    d_ptr->applyButtonBarHeight();
    updateContentAnchors();
}

int ContentDialogPrivate::shownButtonBarHeight() const
{
    return velora::detail::grownHeight(buttonBarHeight, *q, Typography::FontRole::Body);
}

void ContentDialogPrivate::applyButtonBarHeight()
{
    // The bar and its buttons grow with the buttons' text at larger font scales.
    const int height = shownButtonBarHeight();
    if (!buttonBar)
        return;
    buttonBar->setFixedHeight(height);
    // The bar's own margins centre the row: half the room left by the buttons falls off the 4 px grid
    // at most heights, and the row's layout, which an inspector of the window reads, stays on it.
    const int button = velora::detail::grownHeight(kButtonHeight, *q, Typography::FontRole::Body);
    const int margin = height > button + 1 ? (height - button) / 2 : 0;
    buttonBar->setContentsMargins(0, margin, 0, margin);
}

void ContentDialog::updateButtonBar()
{
    const std::pair<basicinput::Button *, int> buttons[] = {
        { d_ptr->primary, Primary },
        { d_ptr->secondary, Secondary },
        { d_ptr->close, Close },
    };
    bool anyText = false;
    for (const auto &[button, kind] : buttons) {
        if (!button)
            continue;
        const bool hasText = !button->text().isEmpty();
        anyText = anyText || hasText;
        button->setVisible(hasText);
        button->setVeloraStyle(
            kind == d_ptr->defaultButton ? basicinput::Button::Accent : basicinput::Button::Standard);
    }
    if (d_ptr->buttonBar)
        d_ptr->buttonBar->setVisible(anyText);
    if (layout())
        layout()->invalidate();
}

void ContentDialog::updateContentAnchors()
{
    QWidget *content = d_ptr->content;
    if (!content)
        return;
    AnchorLayout::Anchors anchors;
    anchors.left = anchorTo(this, AnchorLayout::Left, kPadding);
    anchors.right = anchorTo(this, AnchorLayout::Right, -kPadding);
    anchors.top = title().isEmpty() ? anchorTo(this, AnchorLayout::Top, kPadding)
                                    : anchorTo(d_ptr->title, AnchorLayout::Bottom, kTitleGap);
    // The bar keeps its place in the layout while hidden, so the content ends above it either way;
    // once the application has taken the bar away, above the place it had.
    anchors.bottom = d_ptr->buttonBar
        ? anchorTo(d_ptr->buttonBar, AnchorLayout::Top, -kPadding)
        : anchorTo(this, AnchorLayout::Bottom, -(d_ptr->shownButtonBarHeight() + kPadding));
    if (auto *element = dynamic_cast<QMLPlus *>(content))
        element->anchors() = anchors;
    if (auto *anchorLayout = qobject_cast<AnchorLayout *>(layout()))
        anchorLayout->addAnchoredWidget(content, anchors);
}

void ContentDialog::ensureContentFits()
{
    QWidget *content = d_ptr->content;
    textfields::Label *title = d_ptr->title;
    const bool titled = title && !d_ptr->titleText.isEmpty();
    if (!content && !titled)
        return;
    ensurePolished();
    if (content)
        content->ensurePolished();
    QLayout *dialogLayout = layout();
    if (dialogLayout) {
        dialogLayout->invalidate();
        dialogLayout->activate();
    }
    int deficit = 0;
    if (content) {
        int needed = std::max(content->minimumSizeHint().height(), content->sizeHint().height());
        if (content->hasHeightForWidth())
            needed = std::max(needed, content->heightForWidth(content->width()));
        deficit = needed - content->height();
    } else {
        // Without a content the title alone stands above the bar: the dialog grows until the title's
        // lines end as far above the bar's place as a content would, never under the bar.
        title->ensurePolished();
        int titleHeight = std::max(title->height(), title->sizeHint().height());
        if (title->hasHeightForWidth())
            titleHeight = std::max(titleHeight, title->heightForWidth(title->width()));
        const int barTop = d_ptr->buttonBar ? d_ptr->buttonBar->y()
                                            : height() - shadowSize() - d_ptr->shownButtonBarHeight();
        deficit = title->y() + titleHeight + kPadding - barTop;
    }
    if (deficit <= 0)
        return;
    resize(width(), height() + deficit);
    if (dialogLayout) {
        dialogLayout->invalidate();
        dialogLayout->activate();
    }
}

bool ContentDialogPrivate::eventFilter(QObject *watched, QEvent *event)
{
    // A content whose size hints change (an error line shown after a check, a wrapped text) posts a
    // layout request to itself. Its new hints are ready now; without a window of its own the dialog
    // has no QDialog minimum size to grow it, so it grows here, as it does on showing.
    if (event->type() == QEvent::LayoutRequest && watched == content)
        fitContent();
    return false;
}

void ContentDialogPrivate::contentDeparted(
    QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    content = nullptr;
    // The size watch is the dialog's own; the layout drops a child that leaves by itself.
    if (departure == velora::detail::HostedWidgets::Departure::Moved)
        static_cast<QWidget *>(widget)->removeEventFilter(this);
}

void ContentDialogPrivate::innerWidgetDeparted(
    QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    // Compared as objects: a widget being deleted is no longer of its own class.
    const auto is = [widget](const auto &part) { return QPointer<const QObject>(part) == widget; };
    // A moved widget keeps nothing the dialog tied to it.
    if (departure == velora::detail::HostedWidgets::Departure::Moved)
        QObject::disconnect(widget, nullptr, q, nullptr);
    const bool barLeft = is(buttonBar);
    const bool titleLeft = is(title);
    for (QPointer<basicinput::Button> *button : { &primary, &secondary, &close }) {
        if (is(*button)) {
            *button = nullptr;
        } else if (barLeft && *button) {
            // The bar's buttons go with it, alive until a bar being deleted deletes them.
            innerWidgets.forget(*button);
            QObject::disconnect(button->data(), nullptr, q, nullptr);
            *button = nullptr;
        }
    }
    if (barLeft)
        buttonBar = nullptr;
    if (titleLeft)
        title = nullptr;
    q->updateButtonBar();
    q->updateContentAnchors();
    q->update();
    // The title was the dialog's accessible name.
    if (titleLeft)
        detail::notifyContentDialogAccessibilityTitleChanged(q);
}

basicinput::Button *ContentDialogPrivate::usableDefaultButton() const
{
    basicinput::Button *button = nullptr;
    switch (defaultButton) {
    case ContentDialog::Primary:
        button = primary;
        break;
    case ContentDialog::Secondary:
        button = secondary;
        break;
    case ContentDialog::Close:
        button = close;
        break;
    default:
        break;
    }
    return button && button->isVisibleTo(q) && button->isEnabled() ? button : nullptr;
}

void ContentDialogPrivate::fitContent()
{
    if (!q->isVisible())
        return;
    const int before = q->height();
    q->ensureContentFits();
    if (q->height() != before)
        q->positionInOwner();
}

void ContentDialog::showEvent(QShowEvent *event)
{
    ensureContentFits();
    Dialog::showEvent(event);
}

void ContentDialog::open()
{
    const QPointer<ContentDialog> self(this);
    Dialog::open();
    // The opening focuses the dialog itself; a keyboard user wants to start in the content, as in a
    // QDialog. Focus already inside (a reopening, or a slot that placed it) stays where it is.
    if (!self || !isOpen() || QApplication::focusWidget() != this)
        return;
    // Among the buttons, as in a QDialog, the default one comes first: a Return then runs what the
    // dialog offers as the default, and a screen reader announces it first.
    QWidget *target = overlay::detail::firstTabStopWithin(d_ptr->content);
    if (!target)
        target = overlay::detail::firstTabStopWithin(d_ptr->usableDefaultButton());
    if (!target)
        target = overlay::detail::firstTabStopWithin(d_ptr->buttonBar);
    if (target)
        target->setFocus(Qt::ActiveWindowFocusReason);
}

void ContentDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
        // Reached only when the focused control left the key alone. Qt's own default-button
        // bookkeeping looks for the dialog as a window, which this one never is, so the default is
        // found here.
        if (basicinput::Button *button = d_ptr->usableDefaultButton()) {
            event->accept();
            button->click();
            return;
        }
    }
    Dialog::keyPressEvent(event);
}

void ContentDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int s = shadowSize();
    const QRect surface = rect().adjusted(s, s, -s, -s);
    drawShadow(painter, surface);

    const Colors &colors = themeColorsRef();
    const double radius = themeRadius().overlay;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(surface), radius, radius);
    painter.setClipPath(clip);
    painter.setPen(Qt::NoPen);
    if (d_ptr->buttonBar && d_ptr->buttonBar->isVisibleTo(this)) {
        const int barTop = d_ptr->buttonBar->geometry().top();
        painter.fillRect(QRect(surface.left(), surface.top(), surface.width(), barTop - surface.top()),
            colors.bgLayer);
        painter.fillRect(QRect(surface.left(), barTop, surface.width(), surface.bottom() - barTop + 1),
            colors.bgCanvas);
        // Half-pixel centres keep the 1 px lines on whole pixel rows.
        painter.setPen(QPen(colors.strokeDivider, 1.0, Qt::SolidLine));
        painter.drawLine(QPointF(surface.left(), barTop + 0.5), QPointF(surface.right() + 1, barTop + 0.5));
    } else {
        painter.fillRect(surface, colors.bgLayer);
    }

    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors.strokeDefault, 1.0));
    painter.drawRoundedRect(QRectF(surface).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void ContentDialog::onThemeUpdated()
{
    if (!d_ptr)
        return;
    const QPointer<ContentDialog> self(this);
    Dialog::onThemeUpdated();
    if (!self)
        return;
    if (d_ptr->title)
        d_ptr->title->onThemeUpdated();
    for (basicinput::Button *button :
        { d_ptr->primary.data(), d_ptr->secondary.data(), d_ptr->close.data() }) {
        if (button)
            button->onThemeUpdated();
    }
    if (auto *element = dynamic_cast<VeloraElement *>(d_ptr->content.data()))
        element->onThemeUpdated();
    d_ptr->applyButtonBarHeight();
}

} // namespace velora::dialogs_flyouts
