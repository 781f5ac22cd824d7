#pragma once

#include "core/WidgetOwnership.h"
#include "layout/Field.h"
#include "textfields/Label.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>

QT_BEGIN_NAMESPACE
class QBoxLayout;
QT_END_NAMESPACE

namespace velora {
class FontIcon;
}
namespace velora::layout {

/*!
    A field's label in one of the theme's text or status colours. The colour is the palette's text
    colour, resolved by the label itself after its own theme update (which resets it), so a theme switch
    restyles no widget and relayouts nothing, whichever of the field and the label hears of it first.
*/
class FieldColorLabel : public textfields::Label
{
public:
    enum class Token {
        TextPrimary,
        TextSecondary,
        Critical,
        Caution,
        Success,
    };

    FieldColorLabel(const QString &text, Token token, QWidget *parent);

    static QColor colorOf(Token token, const VeloraElement::Colors &colors);
    void setToken(Token token);
    void onThemeUpdated() override;

private:
    void applyTextColor();

    Token m_token;
};

class FieldPrivate
{
public:
    explicit FieldPrivate(Field *q);

    void build();

    FieldColorLabel::Token statusToken() const;
    QString statusGlyph() const;
    void applyStatusColor();
    void updateCaption();
    void updateHelperAndStatus();
    void updateAccessible();
    void applySpacing();

    void restoreEditorAccessibleName(QWidget *widget);
    /// Forgets the editor and hands it on by its ownership. Returns the ownership it had.
    WidgetOwnership releaseEditorInternal(bool deleteOwned, bool giveBackReparented);
    void handleEditorDestroyed();
    void forgetEditor();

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
    FieldColorLabel *caption = nullptr;
    FieldColorLabel *requiredMarker = nullptr;
    QWidget *editorHost = nullptr;
    FieldColorLabel *helper = nullptr;
    QWidget *statusRow = nullptr;
    FontIcon *statusIcon = nullptr;
    FieldColorLabel *statusMessage = nullptr;

    QPointer<QWidget> editor;
    QPointer<QWidget> editorPreviousParent;
    WidgetOwnership ownership = WidgetOwnership::Borrowed;
    QMetaObject::Connection destroyedConnection;
    QString savedAccessibleName;
    QString appliedAccessibleName;
    bool accessibleNameManaged = false;
};

} // namespace velora::layout
