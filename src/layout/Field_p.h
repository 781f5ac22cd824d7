#pragma once

#include "core/HostedWidgets_p.h"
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

    QBoxLayout *mainLayout = nullptr;
    QBoxLayout *captionLayout = nullptr;
    QBoxLayout *statusLayout = nullptr;
    QBoxLayout *hostLayout = nullptr;
    QWidget *captionRow = nullptr;
    textfields::Label *caption = nullptr;
    textfields::Label *requiredMarker = nullptr;
    QWidget *editorHost = nullptr;
    textfields::Label *helper = nullptr;
    QWidget *statusRow = nullptr;
    FontIcon *statusIcon = nullptr;
    textfields::Label *statusMessage = nullptr;

    QPointer<QWidget> editor;
    WidgetOwnership ownership = WidgetOwnership::Borrowed;
    /// The editor's record, with the parent it had before it was handed in.
    velora::detail::HostedWidgets hosted;
    QString savedAccessibleName;
    QString appliedAccessibleName;
    bool accessibleNameManaged = false;
};

} // namespace velora::layout
