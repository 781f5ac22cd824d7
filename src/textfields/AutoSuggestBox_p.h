#pragma once

#include "textfields/AutoSuggestBox.h"
#include "textfields/LineEdit_p.h"

#include <QtCore/QPointer>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace velora::basicinput {
class Button;
}

namespace velora::collections {
class ListView;
}

namespace velora::textfields {

class SuggestionListPopup;

class AutoSuggestBoxPrivate
{
public:
    using Reason = AutoSuggestBox::TextChangeReason;

    explicit AutoSuggestBoxPrivate(AutoSuggestBox *owner);

    static AutoSuggestBoxPrivate *get(AutoSuggestBox *box) { return box ? box->d_ptr.get() : nullptr; }
    static const AutoSuggestBoxPrivate *get(const AutoSuggestBox *box)
    {
        return box ? box->d_ptr.get() : nullptr;
    }

    void openSuggestionList();
    void closeSuggestionList();
    void ensureSuggestionPopup();
    void updateSuggestionMetrics();
    void refreshPopupModel();
    void setPopupCurrentRow(int row);
    int popupCurrentRow() const;
    void previewSuggestion(int row);
    void chooseSuggestion(int row);
    void setTextWithReason(const QString &text, Reason reason, bool emitIfUnchanged);
    void handleTextChanged(const QString &text);
    /// Closes the list, then submits the text as it stands unless a slot destroyed the box.
    void submitQuery();

    void initializeButtons();
    void updateButtonState();
    void updateButtonGeometry();
    /// Applies the margins that the buttons leave free; false when a slot of the margin signal
    /// destroyed the box.
    [[nodiscard]] bool updateTextMargins();
    /// The clear button's side: LineEdit's size, at least 1.
    int clearSize() const;
    void updateHeaderTextMargins();
    bool clearButtonShown() const;
    int inputTop() const;
    /// inputHeight grown with the text of larger font scales.
    int shownInputHeight() const;
    QRect inputRect() const;
    int totalPreferredHeight() const;
    int inputTextVerticalPadding() const;
    void paintHeader(QPainter &painter);
    void paintInputFrame(QPainter &painter);
    void syncPopupIfOpen();
    /// Applies the heights that follow the font scale.
    void updateHeight();

    /// The list inside the popup, reached through the popup (which lives outside the box while open).
    collections::ListView *suggestionList() const;

    AutoSuggestBox *const q;
    QStringList suggestions;
    QString header;
    QString queryIconGlyph;
    bool queryIconVisible = true;
    AutoSuggestBox::QueryButtonPlacement placement = AutoSuggestBox::QueryButtonPlacement::Right;
    int inputHeight = detail::kInputRowHeight;
    int queryButtonSize = 24;
    Typography::FontRole suggestionFontRole = Typography::FontRole::Body;
    int suggestionItemHeight = 40;

    Reason pendingReason = Reason::ProgrammaticChange;
    QString userQueryText;
    bool hovered = false;
    bool focused = false;

    velora::detail::InnerWidget<basicinput::Button> queryButton { q };
    velora::detail::InnerWidget<basicinput::Button> clearButton { q };
    QPointer<SuggestionListPopup> popup;
};

} // namespace velora::textfields
