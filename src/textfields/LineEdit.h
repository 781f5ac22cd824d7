#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QMargins>
#include <QtCore/QPoint>
#include <QtWidgets/QLineEdit>

#include <memory>

namespace velora::basicinput {
class Button;
}

namespace velora::textfields {

class LineEditPrivate;

/*!
    The library's single-line text field.

    Qt's own frame and background are switched off by a style sheet that the edit owns (any sheet the
    application sets is replaced at the next theme change or setter call); a rounded frame is painted
    underneath from theme tokens, with a bottom line that turns accent-coloured and thicker on focus.
    Text, placeholder and selection colours come from a palette built from the theme, and the font
    from `fontRole`.

    Subclasses that paint their own frame call setFrameVisible(false), place the text with
    setContentMargins() and call the LineEdit event handlers from their overrides.
*/
class VELORA_EXPORT LineEdit : public QLineEdit, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Padding of the text inside the frame, each side, -16,384 to 16,384 pixels; 8, 4, 8, 4 by default.
    Q_PROPERTY(
        QMargins contentMargins READ contentMargins WRITE setContentMargins NOTIFY contentMarginsChanged)
    /// The type ramp role of the text; Body by default.
    Q_PROPERTY(Typography::FontRole fontRole READ fontRole WRITE setFontRole NOTIFY fontRoleChanged)
    /// Whether the clear button shows on a non-empty, editable, hovered or focused edit; on by default.
    Q_PROPERTY(bool clearButtonEnabled READ isClearButtonEnabled WRITE setClearButtonEnabled NOTIFY
            clearButtonEnabledChanged)
    /// Side of the square clear button, -16,384 to 16,384 pixels; 24 by default.
    Q_PROPERTY(
        int clearButtonSize READ clearButtonSize WRITE setClearButtonSize NOTIFY clearButtonSizeChanged)
    /// x: gap between the clear button and the right edge; y: shift from the vertical centre. Each
    /// -16,384 to 16,384 pixels; (4, 0) by default.
    Q_PROPERTY(QPoint clearButtonOffset READ clearButtonOffset WRITE setClearButtonOffset NOTIFY
            clearButtonOffsetChanged)
    /// Width of the bottom line while focused, -16,384 to 16,384 pixels; 2 by default.
    Q_PROPERTY(int focusedBorderWidth READ focusedBorderWidth WRITE setFocusedBorderWidth NOTIFY
            focusedBorderWidthChanged)
    /// Width of the bottom line otherwise, -16,384 to 16,384 pixels; 1 by default.
    Q_PROPERTY(int unfocusedBorderWidth READ unfocusedBorderWidth WRITE setUnfocusedBorderWidth NOTIFY
            unfocusedBorderWidthChanged)
    /// Whether the frame is painted; without it only text, caret and selection show.
    Q_PROPERTY(bool frameVisible READ isFrameVisible WRITE setFrameVisible NOTIFY frameVisibleChanged)

public:
    explicit LineEdit(QWidget *parent = nullptr);
    ~LineEdit() override;

    QMargins contentMargins() const;
    void setContentMargins(const QMargins &margins);
    Typography::FontRole fontRole() const;
    void setFontRole(Typography::FontRole role);
    bool isClearButtonEnabled() const;
    void setClearButtonEnabled(bool enabled);
    int clearButtonSize() const;
    void setClearButtonSize(int size);
    QPoint clearButtonOffset() const;
    void setClearButtonOffset(const QPoint &offset);
    int focusedBorderWidth() const;
    void setFocusedBorderWidth(int width);
    int unfocusedBorderWidth() const;
    void setUnfocusedBorderWidth(int width);
    bool isFrameVisible() const;
    void setFrameVisible(bool visible);

    /// Qt's width, and as high as the input row of the library's other fields and combo boxes (32
    /// pixels, grown with the line height of larger font scales), so that a form of mixed fields shows
    /// one height; higher when the font needs it. A fixed height that the application sets still wins.
    QSize sizeHint() const override;

Q_SIGNALS:
    void contentMarginsChanged();
    void fontRoleChanged();
    void clearButtonEnabledChanged();
    void clearButtonSizeChanged();
    void clearButtonOffsetChanged();
    void focusedBorderWidthChanged();
    void unfocusedBorderWidthChanged();
    void frameVisibleChanged();

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Private so that the Python module does not offer it for overriding; the library's own
    // subclasses are friends and call it from their overrides.
    void onThemeUpdated() override;

    Q_DISABLE_COPY_MOVE(LineEdit)
    friend class LineEditPrivate;
    friend class PasswordBox;
    friend class NumberBox;
    friend class AutoSuggestBox;
    std::unique_ptr<LineEditPrivate> const d_ptr;
};

} // namespace velora::textfields
