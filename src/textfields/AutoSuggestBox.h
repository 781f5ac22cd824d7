#pragma once

#include <zuzezuza/textfields/LineEdit.h>

#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>

namespace velora::textfields {

class AutoSuggestBoxPrivate;

/*!
    The library's search field: a LineEdit with an optional header, a query button and a clear button
    inside its frame, and a suggestion list that drops down under the field.

    The box never computes suggestions. The application listens to textChangedWithReason() and, when
    the reason is UserInput, hands a new list to setSuggestions(); the list opens while the box has
    focus and its text is not empty. Down and Up walk the list and preview each row in the field
    (suggestionChosen() for every preview), Up above the first row brings the typed text back, Escape
    closes the list and keeps the preview, Return or Enter chooses the highlighted row or submits the
    text as it stands (querySubmitted()). A text set by the application is reported as
    ProgrammaticChange and never opens the list.

    Every signal may destroy the box from a slot; the box stops at once when that happens.
*/
class VELORA_EXPORT AutoSuggestBox : public LineEdit
{
    Q_OBJECT
    /// The rows of the list; empty by default. An empty list closes the list.
    Q_PROPERTY(QStringList suggestions READ suggestions WRITE setSuggestions NOTIFY suggestionsChanged)
    /// Text drawn in a 20 px band above the input; empty (no band) by default.
    Q_PROPERTY(QString header READ header WRITE setHeader NOTIFY headerChanged)
    /// Icon-font glyph of the query button; the search glyph by default.
    Q_PROPERTY(
        QString queryIconGlyph READ queryIconGlyph WRITE setQueryIconGlyph NOTIFY queryIconGlyphChanged)
    /// Whether the query button shows; true by default.
    Q_PROPERTY(bool queryIconVisible READ isQueryIconVisible WRITE setQueryIconVisible NOTIFY
            queryIconVisibleChanged)
    /// Side of the input the query button sits on; Right by default.
    Q_PROPERTY(velora::textfields::AutoSuggestBox::QueryButtonPlacement queryButtonPlacement READ
            queryButtonPlacement WRITE setQueryButtonPlacement NOTIFY queryButtonPlacementChanged)
    /// Height of the input frame, 1 to 16,384 pixels; 32 by default.
    Q_PROPERTY(int inputHeight READ inputHeight WRITE setInputHeight NOTIFY inputHeightChanged)
    /// Side of the square query button, 1 to 16,384 pixels; 24 by default.
    Q_PROPERTY(
        int queryButtonSize READ queryButtonSize WRITE setQueryButtonSize NOTIFY queryButtonSizeChanged)
    /// Side of the square clear button, 1 to 16,384 pixels; 24 by default. Reported through the LineEdit
    /// signal.
    Q_PROPERTY(
        int clearButtonSize READ clearButtonSize WRITE setClearButtonSize NOTIFY clearButtonSizeChanged)
    /// Type ramp role of the list rows; Body by default.
    Q_PROPERTY(Typography::FontRole suggestionFontRole READ suggestionFontRole WRITE setSuggestionFontRole
            NOTIFY suggestionFontRoleChanged)
    /// Height of one list row, 1 to 16,384 pixels; 40 by default.
    Q_PROPERTY(int suggestionItemHeight READ suggestionItemHeight WRITE setSuggestionItemHeight NOTIFY
            suggestionItemHeightChanged)
    /// Whether the suggestion list is showing. Read-only; false by default.
    Q_PROPERTY(bool isSuggestionListOpen READ isSuggestionListOpen NOTIFY suggestionListOpenChanged)

public:
    /// Why the text changed, as textChangedWithReason() reports it.
    enum class TextChangeReason : int {
        UserInput = 0, ///< The user typed, deleted, pasted or pressed the clear button.
        ProgrammaticChange = 1, ///< The application set the text, or a keyboard preview or Up brought text in.
        SuggestionChosen = 2, ///< The user chose a row with Return, Enter or a click.
    };
    Q_ENUM(TextChangeReason)

    enum class QueryButtonPlacement : int {
        Right = 0, ///< The query button sits at the right end of the input (the left end right to left).
        Left = 1, ///< The query button sits at the left end of the input (the right end right to left).
    };
    Q_ENUM(QueryButtonPlacement)

    explicit AutoSuggestBox(QWidget *parent = nullptr);
    ~AutoSuggestBox() override;

    QStringList suggestions() const;
    QString header() const;
    void setHeader(const QString &header);
    QString queryIconGlyph() const;
    void setQueryIconGlyph(const QString &glyph);
    bool isQueryIconVisible() const;
    void setQueryIconVisible(bool visible);
    QueryButtonPlacement queryButtonPlacement() const;
    void setQueryButtonPlacement(QueryButtonPlacement placement);
    int inputHeight() const;
    void setInputHeight(int height);
    int queryButtonSize() const;
    void setQueryButtonSize(int size);
    // Hides LineEdit's own: the box draws its clear button itself and keeps LineEdit's switched off.
    int clearButtonSize() const;
    void setClearButtonSize(int size);
    Typography::FontRole suggestionFontRole() const;
    void setSuggestionFontRole(Typography::FontRole role);
    int suggestionItemHeight() const;
    void setSuggestionItemHeight(int height);
    bool isSuggestionListOpen() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void setSuggestions(const QStringList &suggestions);
    /// Empties the list of suggestions, which closes the list.
    void clearSuggestions();

Q_SIGNALS:
    void suggestionsChanged();
    void headerChanged();
    void queryIconGlyphChanged();
    void queryIconVisibleChanged();
    void queryButtonPlacementChanged();
    void inputHeightChanged();
    void queryButtonSizeChanged();
    void suggestionFontRoleChanged();
    void suggestionItemHeightChanged();
    void suggestionListOpenChanged(bool open);
    /// The text changed to \a text for \a reason. A chosen row reports SuggestionChosen also when the text
    /// was that row already. Only a UserInput change opens the list.
    void textChangedWithReason(
        const QString &text, velora::textfields::AutoSuggestBox::TextChangeReason reason);
    /// A row was previewed from the keyboard or chosen; \a item holds its text.
    void suggestionChosen(const QVariant &item);
    /// \a chosenSuggestion holds the chosen row's text, or is invalid for a query typed by the user.
    void querySubmitted(const QString &queryText, const QVariant &chosenSuggestion);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Private so that the Python module does not offer it for overriding.
    void onThemeUpdated() override;

    Q_DISABLE_COPY_MOVE(AutoSuggestBox)
    friend class AutoSuggestBoxPrivate;
    std::unique_ptr<AutoSuggestBoxPrivate> const d_ptr;
};

} // namespace velora::textfields
