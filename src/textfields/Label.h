#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtWidgets/QLabel>

#include <memory>

namespace velora::textfields {

class LabelPrivate;

/*!
    The library's themed text label: a QLabel whose font follows a type ramp role and whose colour
    follows a text colour role of the theme.

    With an elide mode other than Qt::ElideNone the text is shortened to the available width while
    text() keeps the full text; the pointer resting on an elided label shows the full text in a themed
    tool tip. A selectable label offers a themed copy menu.

    The label keeps the application's style sheet and owns one marked block in it, which carries the
    colour of every role except Default.
*/
class VELORA_EXPORT Label : public QLabel, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The full text; QLabel::text() holds what is shown, possibly elided. A text given to
    /// QLabel::setText() becomes the full text, announced by textChanged() from the event loop once the
    /// label lays it out or paints it.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /// The type ramp role of the font; Body by default.
    Q_PROPERTY(Typography::FontRole veloraTypography READ veloraTypography WRITE setVeloraTypography NOTIFY
            typographyChanged)
    /// How the full text is shortened to the width; Qt::ElideNone (never) by default.
    Q_PROPERTY(
        Qt::TextElideMode textElideMode READ textElideMode WRITE setTextElideMode NOTIFY textElideModeChanged)

public:
    /// The theme colour of the text: textPrimary for Default and Primary, then textSecondary,
    /// textTertiary, textDisabled, textOnAccent and textAccentPrimary.
    enum TextColorRole : int {
        Default = 0,
        Primary = 1,
        Secondary = 2,
        Tertiary = 3,
        Disabled = 4,
        OnAccent = 5,
        Accent = 6,
    };

    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &text, QWidget *parent = nullptr);
    ~Label() override;

    QString text() const;
    Qt::TextElideMode textElideMode() const;
    void setTextElideMode(Qt::TextElideMode mode);

    /// Marks the font as the application's: theme changes leave it alone until setVeloraTypography().
    /// A font set through QWidget::setFont() is the application's too.
    void setFont(const QFont &font);
    Typography::FontRole veloraTypography() const;
    /// Applies the role's font and hands the font back to the theme, also for the current role.
    void setVeloraTypography(Typography::FontRole role);

    /// The theme colour role of the text; Default by default.
    TextColorRole textColorRole() const;
    /// Sets the colour role; a value that names no member is refused with a warning.
    void setTextColorRole(TextColorRole role);

    /// Whether the shown text is shorter than the full text.
    bool isTextElided() const;

    void onThemeUpdated() override;

public Q_SLOTS:
    void setText(const QString &text);

Q_SIGNALS:
    void typographyChanged();
    void textElideModeChanged(Qt::TextElideMode mode);
    void textChanged(const QString &text);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(Label)
    friend class LabelPrivate;
    std::unique_ptr<LabelPrivate> const d_ptr;
};

} // namespace velora::textfields
