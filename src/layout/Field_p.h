#pragma once

#include "core/HostedWidgets_p.h"
#include "core/InnerWidget_p.h"
#include "core/WidgetOwnership.h"
#include "layout/Field.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>

QT_BEGIN_NAMESPACE
class QBoxLayout;
QT_END_NAMESPACE

namespace velora {
class FontIcon;
}
namespace velora::textfields {
class Label;
}

namespace velora::layout {

namespace detail {

/*!
    An accessible text of the editor (its name or its description) that the field lends while the editor
    has none of its own. The application's own text is never touched: handed in with one, or given one
    later, the editor keeps it and the field stops lending.
*/
struct LentEditorText
{
    using Getter = QString (QWidget::*)() const;
    using Setter = void (QWidget::*)(const QString &);

    LentEditorText(Getter get, Setter set)
        : get(get)
        , set(set)
    { }

    Getter get;
    Setter set;
    QString saved; ///< the editor's own text when it was handed in
    QString applied; ///< the last text the field gave it
    bool managed = false;

    /// Starts with an editor whose own text is @p own: lent only when that is empty.
    void takeOver(const QString &own);
    /// Gives @p editor @p text, unless the application has set a text of its own since.
    void lend(QWidget *editor, const QString &text);
    /// Gives @p editor back the text it came with, when it still holds the lent one.
    void giveBack(QWidget *editor);
    void forget();
};

} // namespace detail

class FieldPrivate
{
public:
    explicit FieldPrivate(Field *q);

    void build();

    QColor statusColor() const;
    QString statusGlyph() const;
    /// With \a themeSwitch, an explicitly hidden marker or status message keeps its sheet: the setter
    /// that shows it again applies the colour of the theme it is shown in.
    void applyStatusColor(bool themeSwitch = false);
    void updateCaption();
    void updateHelperAndStatus();
    void updateAccessible();
    /// What the editor, which has the focus, tells of the field: required, the validation message, the
    /// helper text.
    QString editorDescription() const;
    void applySpacing();
    /// The status icon's glyph and box for the font scale: 12 in 16 pixels at scale 1, grown above it.
    void applyStatusIconSize();
    /// Aligns the caption, helper and message to the field's leading edge.
    void applyTextAlignment();

    /// Gives @p widget back the accessible name and description it came with.
    void restoreEditorAccessibleTexts(QWidget *widget);
    /// Forgets the editor and hands it on by its ownership. Returns the ownership it had.
    WidgetOwnership releaseEditorInternal(bool deleteOwned, bool giveBackReparented);
    /// The editor another parent took or that was deleted: let go as if taken, without keeping it.
    void handleEditorDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    /// Forgets the editor; answers it while it is still in the host, null once it is someone else's.
    QWidget *forgetEditor();

    Field *const q;

    QString labelText;
    QString helperText;
    QString validationMessage;
    bool required = false;
    Field::ValidationState validationState = Field::ValidationState::None;

    /// The box layout of a row that is still the field's; null once the row is gone.
    static QBoxLayout *rowLayout(const QWidget *row);

    QBoxLayout *mainLayout = nullptr;
    // The parts an application may take away or delete; each use skips a part that is gone.
    velora::detail::InnerWidget<QWidget> captionRow;
    velora::detail::InnerWidget<textfields::Label> caption;
    velora::detail::InnerWidget<textfields::Label> requiredMarker;
    velora::detail::InnerWidget<QWidget> editorHost;
    velora::detail::InnerWidget<textfields::Label> helper;
    velora::detail::InnerWidget<QWidget> statusRow;
    velora::detail::InnerWidget<FontIcon> statusIcon;
    velora::detail::InnerWidget<textfields::Label> statusMessage;

    QPointer<QWidget> editor;
    WidgetOwnership ownership = WidgetOwnership::Borrowed;
    /// The editor's record, with the parent it had before it was handed in.
    velora::detail::HostedWidgets hosted;
    detail::LentEditorText lentName { &QWidget::accessibleName, &QWidget::setAccessibleName };
    detail::LentEditorText lentDescription { &QWidget::accessibleDescription,
        &QWidget::setAccessibleDescription };
};

} // namespace velora::layout
