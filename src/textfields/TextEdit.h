#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::scrolling {
class ScrollBar;
}

namespace velora::textfields {

class TextEditPrivate;

/*!
    The library's multi-line plain-text field: a form field of one to a few lines, for comments and
    notes, not a document editor. It holds plain text only (no rich text, tables or images) and is not
    a QTextEdit: it has no document, cursor or formatting API.

    A themed frame (the look of LineEdit) around a transparent editor. The field grows with its wrapped
    text lines from `minVisibleLines` (1 by default) to `maxVisibleLines` (4), each line `lineHeight`
    pixels apart; beyond that it keeps its height and scrolls, showing the library's overlay scroll bar.
    Height changes animate while the user types into the focused field and apply at once otherwise. The
    placeholder is painted by the field itself while the document is empty.

    To fill a pane (a reading pane, a notes column), give the field an expanding vertical size policy
    (QSizePolicy::Expanding or MinimumExpanding) or set `maxVisibleLines` to 0: it then keeps no fixed
    height but takes the height its layout gives it, at least `minVisibleLines` lines, and scrolls inside
    it once the text does not fit. Its size hint is still its lines between the two limits (with 0, the
    least height), so a layout with room to spare gives the rest to a field that expands.

    The text is set in the theme's font for `fontRole` (Body by default), which the field applies again
    on every theme change, the font scale included: a font given with setFont() does not reach the text,
    and none would outlast the next theme change. Choose the role instead.
*/
class VELORA_EXPORT TextEdit : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Padding of the text inside the frame, each side -16,384 to 16,384 pixels; 8, 4, 8, 4 by default.
    Q_PROPERTY(
        QMargins contentMargins READ contentMargins WRITE setContentMargins NOTIFY contentMarginsChanged)
    /// The type ramp role of the text, and so its font; Body by default. The field sets the role's
    /// theme font on every theme change, in place of any font given with setFont().
    Q_PROPERTY(Typography::FontRole fontRole READ fontRole WRITE setFontRole NOTIFY fontRoleChanged)
    /// Width of the bottom line while focused, -16,384 to 16,384 pixels; 2 by default.
    Q_PROPERTY(int focusedBorderWidth READ focusedBorderWidth WRITE setFocusedBorderWidth NOTIFY
            focusedBorderWidthChanged)
    /// Width of the bottom line otherwise, -16,384 to 16,384 pixels; 1 by default.
    Q_PROPERTY(int unfocusedBorderWidth READ unfocusedBorderWidth WRITE setUnfocusedBorderWidth NOTIFY
            unfocusedBorderWidthChanged)
    /// Distance between two text lines in pixels, 1 to 16,384; by default the line height of the font
    /// role in the type ramp (20 for Body), following the role and the font scale until set. Values
    /// below 1 are ignored and larger ones bounded.
    Q_PROPERTY(int lineHeight READ lineHeight WRITE setLineHeight NOTIFY layoutMetricsChanged)
    /// Fewest lines the field is tall, 1 to 1,024; 1 by default. Raising it above the maximum raises the
    /// maximum (no limit, 0, stays). However many lines, the field never asks for more than 16,384 pixels.
    Q_PROPERTY(int minVisibleLines READ minVisibleLines WRITE setMinVisibleLines NOTIFY layoutMetricsChanged)
    /// Most lines the field grows to; with more text it keeps that height and scrolls. 0 or 1 to 1,024; 4
    /// by default. Lowering it below the minimum lowers the minimum. 0 sets no limit: the field takes the
    /// height its layout gives it and scrolls inside it.
    Q_PROPERTY(int maxVisibleLines READ maxVisibleLines WRITE setMaxVisibleLines NOTIFY layoutMetricsChanged)
    /// Whether Tab moves the focus on instead of inserting a tab; off by default. While off, Ctrl+Tab and
    /// Ctrl+Shift+Tab move the focus on, unless the editor stands inside a TabView, which takes them for
    /// its next and previous tab.
    Q_PROPERTY(
        bool tabChangesFocus READ tabChangesFocus WRITE setTabChangesFocus NOTIFY tabChangesFocusChanged)
    /// Whether the wheel at either end of the text scrolls the enclosing view; off by default.
    Q_PROPERTY(bool scrollChainingEnabled READ isScrollChainingEnabled WRITE setScrollChainingEnabled NOTIFY
            scrollChainingEnabledChanged)

public:
    explicit TextEdit(QWidget *parent = nullptr);
    ~TextEdit() override;

    /// The text as plain text.
    QString toPlainText() const;
    /// Replaces the text; the height follows at once, without animation.
    void setPlainText(const QString &text);
    /// Removes all text; the height follows at once, without animation.
    void clear();
    /// The text painted while the document is empty; empty by default.
    QString placeholderText() const;
    /// Sets the text shown while the document is empty.
    void setPlaceholderText(const QString &text);
    /// Whether the user can only read and select the text; false by default.
    bool isReadOnly() const;
    /// A read-only field keeps its text selectable and still takes the focus, which it shows with the
    /// accent bottom line over its read-only fill.
    void setReadOnly(bool readOnly);

    /// Focus goes to the editor inside the frame.
    void setFocus();
    void setFocus(Qt::FocusReason reason);

    /// The overlay bar shown while the text has more lines than fit; null once the application gave it
    /// another parent or deleted it.
    scrolling::ScrollBar *verticalScrollBar() const;

    QMargins contentMargins() const;
    void setContentMargins(const QMargins &margins);
    /// The type ramp role whose theme font the text is set in.
    Typography::FontRole fontRole() const;
    /// Sets the text in \a role's theme font, at once and again after every theme change; the height
    /// follows. This, not setFont(), chooses the text's font.
    void setFontRole(Typography::FontRole role);
    int focusedBorderWidth() const;
    void setFocusedBorderWidth(int width);
    int unfocusedBorderWidth() const;
    void setUnfocusedBorderWidth(int width);
    int lineHeight() const;
    void setLineHeight(int height);
    int minVisibleLines() const;
    void setMinVisibleLines(int lines);
    /// Most lines the field grows to before it scrolls.
    int maxVisibleLines() const;
    /// The field grows with its text up to \a lines lines, then keeps that height and scrolls. With 0
    /// the field takes the height its layout gives it instead, at least `minVisibleLines` lines, and
    /// scrolls inside it. Negative values are ignored and larger ones bounded to 1,024.
    void setMaxVisibleLines(int lines);
    bool tabChangesFocus() const;
    void setTabChangesFocus(bool changesFocus);
    bool isScrollChainingEnabled() const;
    void setScrollChainingEnabled(bool enabled);

    /// The height of its lines between `minVisibleLines` and `maxVisibleLines` (the least height when
    /// there is no limit).
    QSize sizeHint() const override;
    /// While the field fills its room, the height of `minVisibleLines` lines; otherwise the size hint's.
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void contentMarginsChanged();
    void fontRoleChanged();
    void focusedBorderWidthChanged();
    void unfocusedBorderWidthChanged();
    void layoutMetricsChanged();
    void tabChangesFocusChanged();
    void scrollChainingEnabledChanged();
    /// Emitted whenever the text changes, by the user or by setPlainText() and clear().
    void textChanged();
    /// Emitted when the text cursor moves.
    void cursorPositionChanged();
    /// Emitted when the selection changes.
    void selectionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(TextEdit)
    friend class TextEditPrivate;
    friend class InnerTextEdit;
    std::unique_ptr<TextEditPrivate> const d_ptr;
};

} // namespace velora::textfields
