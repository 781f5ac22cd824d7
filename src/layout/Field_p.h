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
    void applySpacing();

    void restoreEditorAccessibleName(QWidget *widget);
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
    QString savedAccessibleName;
    QString appliedAccessibleName;
    bool accessibleNameManaged = false;
};

} // namespace velora::layout
