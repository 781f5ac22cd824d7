#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/core/WidgetOwnership.h>

#include <QtWidgets/QWidget>

#include <memory>

namespace velora::layout {

class FieldPrivate;

/*!
    A form row: a caption with an optional required marker, one editor widget supplied by the
    application, an optional helper text and a validation line whose glyph and colour follow the
    validation state. The field paints nothing itself.

    Focus given to the field goes to the editor, and the caption is the editor's buddy, so a mnemonic in
    the caption moves focus there too. The field's accessible name is its caption and its description
    the helper and validation texts. An editor handed in without an accessible name of its own borrows
    the caption until the application names it. The field never has the focus, so the editor also tells
    its state: an editor without an accessible description of its own is described by "required" when
    the field is required, then the validation message and the helper text, one per line, and follows
    their changes until the application describes it. The editor gets its own name and description
    back when it leaves.

    The editor is released by its WidgetOwnership when it is replaced, released or the field ends:
    Owned editors are deleted (or go with the field), Reparented ones return to the parent they had when
    they were handed in, Borrowed ones are left without a parent.
*/
class VELORA_EXPORT Field : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The caption; empty hides the caption row. Default empty.
    Q_PROPERTY(QString labelText READ labelText WRITE setLabelText NOTIFY labelTextChanged)
    /// Shows "*" after a non-empty caption. Default false.
    Q_PROPERTY(bool required READ isRequired WRITE setRequired NOTIFY requiredChanged)
    /// Text under the editor; empty hides it. Default empty.
    Q_PROPERTY(QString helperText READ helperText WRITE setHelperText NOTIFY helperTextChanged)
    /// The validation line; empty hides it whatever the state. Default empty.
    Q_PROPERTY(QString validationMessage READ validationMessage WRITE setValidationMessage NOTIFY
            validationMessageChanged)
    /// Glyph and colour of the validation line. Default None.
    Q_PROPERTY(ValidationState validationState READ validationState WRITE setValidationState NOTIFY
            validationStateChanged)
    /// The editor, set with ownership Borrowed through this property. Default null.
    Q_PROPERTY(QWidget *editor READ editor WRITE setEditor NOTIFY editorChanged)

public:
    enum class ValidationState {
        None = 0, ///< no glyph, the message in the secondary text colour
        Error = 1, ///< an error badge, in the critical colour
        Warning = 2, ///< an important badge, in the caution colour
        Success = 3, ///< a checkmark badge, in the success colour
    };
    Q_ENUM(ValidationState)

    explicit Field(QWidget *parent = nullptr);
    ~Field() override;

    QString labelText() const;
    void setLabelText(const QString &text);

    bool isRequired() const;
    void setRequired(bool required);

    QString helperText() const;
    void setHelperText(const QString &text);

    QString validationMessage() const;
    void setValidationMessage(const QString &text);

    ValidationState validationState() const;
    void setValidationState(ValidationState state);

    QWidget *editor() const;
    /// How the current editor will be released; Borrowed without editor.
    velora::WidgetOwnership editorOwnership() const;

    /*!
        Makes @p widget the editor, released later by @p ownership; the previous editor is released by
        its own. Setting the current editor again only changes the ownership. Null removes the editor.
        Returns false and changes nothing when @p widget is the field or one of its ancestors.
    */
    bool setEditor(QWidget *widget, velora::WidgetOwnership ownership);
    /// setEditor(widget, Borrowed).
    bool setEditor(QWidget *widget);
    /// Hands the editor back hidden and without a parent, whatever its ownership; null without editor.
    QWidget *takeEditor();
    /// Releases the editor by its ownership; nothing without editor.
    void releaseEditor();

Q_SIGNALS:
    void labelTextChanged(const QString &text);
    void requiredChanged(bool required);
    void helperTextChanged(const QString &text);
    void validationMessageChanged(const QString &text);
    void validationStateChanged(velora::layout::Field::ValidationState state);
    void editorChanged(QWidget *widget);
    /// When editorOwnership() changes; after editorChanged when the editor changes too.
    void editorOwnershipChanged(velora::WidgetOwnership ownership);

protected:
    void changeEvent(QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(Field)
    void onThemeUpdated() override;

    friend class FieldPrivate;
    std::unique_ptr<FieldPrivate> const d_ptr;
};

} // namespace velora::layout
