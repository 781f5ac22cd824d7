#include "layout/Field.h"

#include "core/EnumMember_p.h"
#include "core/FontIcon.h"
#include "core/Logging.h"
#include "core/ParentLoop_p.h"
#include "core/StyleSheetColor_p.h"
#include "core/TextGrowth_p.h"
#include "core/Typography.h"
#include "layout/FieldAccessibility_p.h"
#include "layout/Field_p.h"
#include "textfields/Label.h"
#include "textfields/Label_p.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QBoxLayout>

namespace velora::layout {

namespace detail {

void LentEditorText::takeOver(const QString &own)
{
    saved = own;
    applied = own;
    managed = own.isEmpty();
}

void LentEditorText::lend(QWidget *editor, const QString &text)
{
    if (!editor || !managed)
        return;
    if ((editor->*get)() == applied) {
        (editor->*set)(text);
        applied = text;
    } else {
        // The application has set the editor's own text since: it is no longer ours to change.
        forget();
    }
}

void LentEditorText::giveBack(QWidget *editor)
{
    if (editor && managed && (editor->*get)() == applied)
        (editor->*set)(saved);
    forget();
}

void LentEditorText::forget()
{
    saved.clear();
    applied.clear();
    managed = false;
}

} // namespace detail

namespace {

QString colorCss(const QColor &color)
{
    return QStringLiteral("color: %1;").arg(velora::detail::styleSheetColor(color));
}

// Qt re-polishes on every style sheet assignment, also of the same text.
void setStyleSheetIfChanged(textfields::Label *label, const QString &styleSheet)
{
    if (label->styleSheet() != styleSheet)
        textfields::LabelPrivate::get(label)->applyStyleSheet(styleSheet);
}

} // namespace

FieldPrivate::FieldPrivate(Field *q)
    : q(q)
    , hosted(q, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        handleEditorDeparted(widget, departure);
    })
{ }

void FieldPrivate::build()
{
    using textfields::Label;

    mainLayout = new QVBoxLayout(q);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    captionRow.reset(q, new QWidget(q));
    captionRow->setObjectName(QStringLiteral("veloraFieldCaptionRow"));
    auto *captionLayout = new QHBoxLayout(captionRow);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    caption.reset(q, new Label(captionRow));
    caption->setObjectName(QStringLiteral("veloraFieldCaption"));
    caption->setVeloraTypography(Typography::FontRole::Body);
    caption->setTextColorRole(Label::Primary);
    caption->setWordWrap(true);
    caption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    requiredMarker.reset(q, new Label(QStringLiteral("*"), captionRow));
    requiredMarker->setObjectName(QStringLiteral("veloraFieldRequired"));
    requiredMarker->setVeloraTypography(Typography::FontRole::Body);
    requiredMarker->hide();
    captionLayout->addWidget(caption, 0, Qt::AlignBaseline);
    captionLayout->addWidget(requiredMarker, 0, Qt::AlignBaseline);
    captionLayout->addStretch(1);

    editorHost.reset(q, new QWidget(q));
    hosted.addHolder(editorHost);
    editorHost->setObjectName(QStringLiteral("veloraFieldEditorHost"));
    editorHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *hostLayout = new QVBoxLayout(editorHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);

    helper.reset(q, new Label(q));
    helper->setObjectName(QStringLiteral("veloraFieldHelper"));
    helper->setVeloraTypography(Typography::FontRole::Caption);
    helper->setTextColorRole(Label::Secondary);
    helper->setWordWrap(true);
    helper->hide();

    statusRow.reset(q, new QWidget(q));
    statusRow->setObjectName(QStringLiteral("veloraFieldStatusRow"));
    auto *statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusIcon.reset(q, new FontIcon(statusRow));
    statusIcon->setObjectName(QStringLiteral("veloraFieldStatusIcon"));
    applyStatusIconSize();
    statusIcon->hide();
    statusMessage.reset(q, new Label(statusRow));
    statusMessage->setObjectName(QStringLiteral("veloraFieldStatus"));
    statusMessage->setVeloraTypography(Typography::FontRole::Caption);
    statusMessage->setWordWrap(true);
    statusLayout->addWidget(statusIcon, 0, Qt::AlignTop);
    statusLayout->addWidget(statusMessage, 1, Qt::AlignTop);
    statusRow->hide();

    mainLayout->addWidget(captionRow, 0);
    mainLayout->addWidget(editorHost, 0);
    mainLayout->addWidget(helper, 0);
    mainLayout->addWidget(statusRow, 0);
    applySpacing();
    applyTextAlignment();
}

void FieldPrivate::applyTextAlignment()
{
    // A label aligns its text by the text's own direction: right to left, an English message would sit
    // at the far end of its row, away from the status icon that stands at the leading edge. The
    // field's texts align to the field's leading edge, whatever their language, as its layout places
    // the caption and the icon.
    const Qt::Alignment leading
        = (q->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    for (textfields::Label *label : { caption.get(), helper.get(), statusMessage.get() }) {
        if (!label)
            continue;
        const Qt::Alignment alignment = leading | (label->alignment() & Qt::AlignVertical_Mask);
        if (label->alignment() != alignment)
            label->setAlignment(alignment);
    }
}

void FieldPrivate::applyStatusIconSize()
{
    FontIcon *icon = statusIcon;
    if (!icon)
        return;
    // A 12 px glyph in a box as high as the message's first line at font scale 1; both grow with the
    // message's text above it, or a large message would carry a speck of a badge.
    constexpr int kGlyphSize = 12;
    constexpr int kBoxSize = 16;
    const int glyph = velora::detail::grownWidth(kGlyphSize, *q, Typography::FontRole::Caption);
    const int box = velora::detail::grownHeight(kBoxSize, *q, Typography::FontRole::Caption);
    if (icon->iconSize() != glyph)
        icon->setIconSize(glyph);
    if (icon->minimumSize() != QSize(box, box) || icon->maximumSize() != QSize(box, box))
        icon->setFixedSize(box, box);
}

QBoxLayout *FieldPrivate::rowLayout(const QWidget *row)
{
    return row ? qobject_cast<QBoxLayout *>(row->layout()) : nullptr;
}

void FieldPrivate::applySpacing()
{
    const int gap = q->themeSpacing().gap.tight;
    // Setting even the same spacing invalidates the layout, and every theme switch would relayout.
    for (QBoxLayout *layout : { mainLayout, rowLayout(captionRow), rowLayout(statusRow) }) {
        if (layout && layout->spacing() != gap)
            layout->setSpacing(gap);
    }
}

QColor FieldPrivate::statusColor() const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    switch (validationState) {
    case Field::ValidationState::Error:
        return colors.systemCritical;
    case Field::ValidationState::Warning:
        return colors.systemCaution;
    case Field::ValidationState::Success:
        return colors.systemSuccess;
    case Field::ValidationState::None:
        break;
    }
    return colors.textSecondary;
}

QString FieldPrivate::statusGlyph() const
{
    switch (validationState) {
    case Field::ValidationState::Error:
        return Typography::Icons::ErrorBadge12;
    case Field::ValidationState::Warning:
        return Typography::Icons::ImportantBadge12;
    case Field::ValidationState::Success:
        return Typography::Icons::CheckmarkBadge12;
    case Field::ValidationState::None:
        break;
    }
    return QString();
}

void FieldPrivate::applyStatusColor(bool themeSwitch)
{
    // Every sheet assignment re-polishes its label; a hidden one would be polished for nothing.
    textfields::Label *marker = requiredMarker;
    if (marker && (!themeSwitch || !marker->isHidden()))
        setStyleSheetIfChanged(marker, colorCss(q->themeColorsRef().systemCritical));
    const QColor color = statusColor();
    if (FontIcon *icon = statusIcon) {
        if (!validationMessage.isEmpty() && validationState != Field::ValidationState::None) {
            icon->setGlyph(statusGlyph());
            icon->show();
        } else {
            icon->setGlyph(QString());
            icon->hide();
        }
        icon->setColor(color);
    }
    textfields::Label *message = statusMessage;
    if (message && (!themeSwitch || !message->isHidden()))
        setStyleSheetIfChanged(message, colorCss(color));
}

void FieldPrivate::updateCaption()
{
    const bool hasCaption = !labelText.isEmpty();
    if (textfields::Label *label = caption) {
        label->setText(labelText);
        label->setVisible(hasCaption);
    }
    if (QWidget *row = captionRow)
        row->setVisible(hasCaption);
    if (textfields::Label *marker = requiredMarker)
        marker->setVisible(required && hasCaption);
    applyStatusColor();
}

void FieldPrivate::updateHelperAndStatus()
{
    if (textfields::Label *label = helper) {
        label->setText(helperText);
        label->setVisible(!helperText.isEmpty());
    }
    const bool hasMessage = !validationMessage.isEmpty();
    if (textfields::Label *message = statusMessage) {
        message->setText(validationMessage);
        message->setVisible(hasMessage);
    }
    if (QWidget *row = statusRow)
        row->setVisible(hasMessage);
    applyStatusColor();
}

void FieldPrivate::updateAccessible()
{
    q->setAccessibleName(labelText);
    QStringList description;
    if (!helperText.isEmpty())
        description.append(helperText);
    if (!validationMessage.isEmpty())
        description.append(validationMessage);
    q->setAccessibleDescription(description.join(QLatin1Char('\n')));

    QWidget *widget = editor.data();
    if (!widget)
        return;
    lentName.lend(widget, labelText);
    const QString before = widget->accessibleDescription();
    lentDescription.lend(widget, editorDescription());
    if (widget->accessibleDescription() == before)
        return;
    // Qt raises the change for the editor only. An editor that passes its focus on to an inner widget
    // (a multi-line edit does) is heard through that one, which reads the editor's description.
    QWidget *focusTaker = widget;
    while (focusTaker->focusProxy())
        focusTaker = focusTaker->focusProxy();
    if (focusTaker != widget) {
        QAccessibleEvent event(focusTaker, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString FieldPrivate::editorDescription() const
{
    // The field never has the focus, so its state is told where the user is: on the editor.
    QStringList parts;
    if (required)
        parts.append(Field::tr("required"));
    if (!validationMessage.isEmpty())
        parts.append(validationMessage);
    if (!helperText.isEmpty())
        parts.append(helperText);
    return parts.join(QLatin1Char('\n'));
}

void FieldPrivate::restoreEditorAccessibleTexts(QWidget *widget)
{
    lentName.giveBack(widget);
    lentDescription.giveBack(widget);
}

QWidget *FieldPrivate::forgetEditor()
{
    QWidget *held = hosted.forget(editor.data());
    // An editor inside a host the application took went with it: it is the other window's now.
    if (!editorHost)
        held = nullptr;
    editor = nullptr;
    ownership = WidgetOwnership::Borrowed;
    q->setFocusProxy(nullptr);
    if (textfields::Label *label = caption)
        label->setBuddy(nullptr);
    return held;
}

WidgetOwnership FieldPrivate::releaseEditorInternal(bool deleteOwned, bool giveBackReparented)
{
    QWidget *widget = editor.data();
    if (!widget)
        return ownership;
    const WidgetOwnership oldOwnership = ownership;
    const QPointer<QWidget> previousParent = hosted.formerParent(widget);
    restoreEditorAccessibleTexts(widget);
    if (!forgetEditor())
        return oldOwnership;

    if (oldOwnership == WidgetOwnership::Owned) {
        // Not deleted here means the field itself is ending: the editor stays in the host and goes
        // with it, as Qt's child deletion would have it.
        if (deleteOwned)
            delete widget;
        return oldOwnership;
    }
    if (giveBackReparented) {
        widget->setParent(oldOwnership == WidgetOwnership::Reparented ? previousParent.data() : nullptr);
    }
    return oldOwnership;
}

void FieldPrivate::handleEditorDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    const WidgetOwnership oldOwnership = ownership;
    // The name and description the field gave a moved editor are the field's: they do not go along.
    if (departure == velora::detail::HostedWidgets::Departure::Moved)
        restoreEditorAccessibleTexts(static_cast<QWidget *>(widget));
    lentName.forget();
    lentDescription.forget();
    forgetEditor();
    updateAccessible();
    const QPointer<Field> guard(q);
    Q_EMIT q->editorChanged(nullptr);
    if (guard && oldOwnership != WidgetOwnership::Borrowed && !editor)
        Q_EMIT q->editorOwnershipChanged(WidgetOwnership::Borrowed);
}

Field::Field(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<FieldPrivate>(this))
{
    detail::ensureFieldAccessibilityFactory();
    static const int metaTypeId
        = qRegisterMetaType<ValidationState>("velora::layout::Field::ValidationState");
    Q_UNUSED(metaTypeId);
    setObjectName(QStringLiteral("veloraField"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFocusPolicy(Qt::NoFocus);
    d_ptr->build();
    d_ptr->updateCaption();
    d_ptr->updateHelperAndStatus();
    d_ptr->updateAccessible();
}

Field::~Field()
{
    d_ptr->releaseEditorInternal(false, true);
}

QString Field::labelText() const
{
    return d_ptr->labelText;
}

void Field::setLabelText(const QString &text)
{
    if (d_ptr->labelText == text)
        return;
    d_ptr->labelText = text;
    d_ptr->updateCaption();
    d_ptr->updateAccessible();
    Q_EMIT labelTextChanged(text);
}

bool Field::isRequired() const
{
    return d_ptr->required;
}

void Field::setRequired(bool required)
{
    if (d_ptr->required == required)
        return;
    d_ptr->required = required;
    d_ptr->updateCaption();
    d_ptr->updateAccessible();
    Q_EMIT requiredChanged(required);
}

QString Field::helperText() const
{
    return d_ptr->helperText;
}

void Field::setHelperText(const QString &text)
{
    if (d_ptr->helperText == text)
        return;
    d_ptr->helperText = text;
    d_ptr->updateHelperAndStatus();
    d_ptr->updateAccessible();
    Q_EMIT helperTextChanged(text);
}

QString Field::validationMessage() const
{
    return d_ptr->validationMessage;
}

void Field::setValidationMessage(const QString &text)
{
    if (d_ptr->validationMessage == text)
        return;
    d_ptr->validationMessage = text;
    d_ptr->updateHelperAndStatus();
    d_ptr->updateAccessible();
    Q_EMIT validationMessageChanged(text);
}

Field::ValidationState Field::validationState() const
{
    return d_ptr->validationState;
}

void Field::setValidationState(ValidationState state)
{
    if (!velora::detail::acceptEnumValue(state, velora::logging::layoutCategory()))
        return;
    if (d_ptr->validationState == state)
        return;
    d_ptr->validationState = state;
    d_ptr->applyStatusColor();
    Q_EMIT validationStateChanged(state);
}

QWidget *Field::editor() const
{
    return d_ptr->editor.data();
}

velora::WidgetOwnership Field::editorOwnership() const
{
    return d_ptr->ownership;
}

bool Field::setEditor(QWidget *widget, velora::WidgetOwnership ownership)
{
    if (!velora::detail::acceptEnumValue(ownership, velora::logging::layoutCategory()))
        return false;
    QWidget *host = d_ptr->editorHost;
    // Without its editor host, which the application took or deleted, the field has nowhere to show one.
    if (widget && !host) {
        qCWarning(velora::logging::layoutCategory, "Field::setEditor: the editor host is gone");
        return false;
    }
    // The editor lives in the editor host: the host, this field and their ancestors would close a loop.
    if (velora::detail::closesParentLoop(host, widget))
        return false;
    if (!widget && !d_ptr->editor)
        return true;
    if (widget && widget == d_ptr->editor.data()) {
        if (d_ptr->ownership != ownership) {
            d_ptr->ownership = ownership;
            Q_EMIT editorOwnershipChanged(ownership);
        }
        return true;
    }

    const WidgetOwnership oldOwnership = d_ptr->ownership;
    const QPointer<QWidget> previousParent = widget ? widget->parentWidget() : nullptr;
    const QString ownName = widget ? widget->accessibleName() : QString();
    const QString ownDescription = widget ? widget->accessibleDescription() : QString();
    // The new editor moves into the host before the old one is released: it may live inside an
    // Owned old editor, which would otherwise take it along when deleted.
    if (widget) {
        widget->setParent(host);
        if (QLayout *layout = host->layout())
            layout->addWidget(widget);
    }
    d_ptr->releaseEditorInternal(true, true);

    if (widget) {
        d_ptr->editor = widget;
        d_ptr->hosted.add(widget, ownership, previousParent.data());
        d_ptr->lentName.takeOver(ownName);
        d_ptr->lentDescription.takeOver(ownDescription);
        d_ptr->ownership = ownership;
        widget->show();
        setFocusProxy(widget);
        if (textfields::Label *label = d_ptr->caption)
            label->setBuddy(widget);
    }
    d_ptr->updateAccessible();

    const QPointer<Field> guard(this);
    Q_EMIT editorChanged(widget);
    // A slot may have set another editor meanwhile; its own signals then describe the state.
    if (guard && d_ptr->ownership != oldOwnership && d_ptr->editor.data() == widget)
        Q_EMIT editorOwnershipChanged(d_ptr->ownership);
    return true;
}

bool Field::setEditor(QWidget *widget)
{
    return setEditor(widget, WidgetOwnership::Borrowed);
}

QWidget *Field::takeEditor()
{
    QWidget *widget = d_ptr->editor.data();
    if (!widget)
        return nullptr;
    const WidgetOwnership oldOwnership = d_ptr->ownership;
    d_ptr->restoreEditorAccessibleTexts(widget);
    widget = d_ptr->forgetEditor();
    if (widget)
        widget->setParent(nullptr);
    d_ptr->updateAccessible();
    const QPointer<Field> guard(this);
    Q_EMIT editorChanged(nullptr);
    if (guard && oldOwnership != WidgetOwnership::Borrowed && !d_ptr->editor)
        Q_EMIT editorOwnershipChanged(WidgetOwnership::Borrowed);
    return widget;
}

void Field::releaseEditor()
{
    if (!d_ptr->editor)
        return;
    const WidgetOwnership oldOwnership = d_ptr->releaseEditorInternal(true, true);
    d_ptr->updateAccessible();
    const QPointer<Field> guard(this);
    Q_EMIT editorChanged(nullptr);
    if (guard && oldOwnership != WidgetOwnership::Borrowed && !d_ptr->editor)
        Q_EMIT editorOwnershipChanged(WidgetOwnership::Borrowed);
}

void Field::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        d_ptr->applyTextAlignment();
}

void Field::onThemeUpdated()
{
    // Theme broadcasts can reach the element while the field is still being built.
    if (!d_ptr || !d_ptr->mainLayout)
        return;
    d_ptr->applySpacing();
    d_ptr->applyStatusIconSize();
    d_ptr->applyStatusColor(true);
    update();
}

} // namespace velora::layout
