/*
 * Runs a text field with an optional header, a query button, a clear button and a popup list of
 * suggestions supplied by the application. A text change ends in handleTextChanged(), which
 * reports it with the reason left in pendingReason and then resets that to a programmatic change.
 * User input opens or closes the list, the arrow keys preview a row, and Enter or a click chooses
 * it and submits the query. Application slots may destroy the box, so methods that go on after an
 * emission guard themselves with a QPointer. Layout flows from header and input height to the
 * buttons, the text margins and the popup.
 */
#include "textfields/AutoSuggestBox.h"

#include "basicinput/Button.h"
#include "collections/ListView.h"
#include "core/EnumMember_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Logging.h"
#include "core/ScreenExtent_p.h"
#include "core/TextGrowth_p.h"
#include "textfields/AutoSuggestBoxAccessibility_p.h"
#include "textfields/AutoSuggestBox_p.h"
#include "textfields/LineEdit_p.h"
#include "textfields/SuggestionListPopup_p.h"

#include <QtCore/QEvent>
#include <QtCore/QStringListModel>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

#include <algorithm>

namespace velora::textfields {

namespace {

constexpr int kHeaderBandHeight = 20;
// Before any growth this leaves 4 pixels between the 20-pixel header band and the input row.
constexpr int kHeaderInputTop = 24;
constexpr int kGlyphPixelSize = 16;

} // namespace

AutoSuggestBoxPrivate::AutoSuggestBoxPrivate(AutoSuggestBox *owner)
    : q(owner)
    , queryIconGlyph(Typography::Icons::Search)
{ }

int AutoSuggestBoxPrivate::inputTop() const
{
    // Without a header the input starts at the top edge. With one, the offset grows by the body
    // font, the same font paintHeader() draws with.
    return header.isEmpty() ? 0
                            : velora::detail::grownHeight(kHeaderInputTop, *q, Typography::FontRole::Body);
}

int AutoSuggestBoxPrivate::shownInputHeight() const
{
    return velora::detail::grownHeight(inputHeight, *q, q->fontRole());
}

// The frame and both buttons are laid out from this rectangle, so they move together when a header
// appears or the font scale changes.
QRect AutoSuggestBoxPrivate::inputRect() const
{
    return QRect(0, inputTop(), q->width(), shownInputHeight());
}

int AutoSuggestBoxPrivate::totalPreferredHeight() const
{
    return inputTop() + shownInputHeight();
}

int AutoSuggestBoxPrivate::inputTextVerticalPadding() const
{
    const int d = shownInputHeight() - QFontMetrics(q->themeFont(q->fontRole()).toQFont()).height();
    // Half the space left over by a text line, at most 4: a row of 32 with a line of 19 gives 13 /
    // 2 = 6, cut to 4, while a line of 27 gives 2. Text as tall as the row or taller gets 0.
    return d <= 1 ? 0 : std::min(d / 2, 4);
}

bool AutoSuggestBoxPrivate::clearButtonShown() const
{
    // Decides both the button's visibility and the room reserved in updateTextMargins(), so the
    // two cannot disagree.
    return !q->text().isEmpty() && q->isEnabled() && !q->isReadOnly();
}

collections::ListView *AutoSuggestBoxPrivate::suggestionList() const
{
    return popup ? popup->list() : nullptr;
}

void AutoSuggestBoxPrivate::initializeButtons()
{
    const auto makeButton = [this](const char *name, const QString &accessibleName, const QString &glyph) {
        auto *button = new basicinput::Button(q);
        button->setObjectName(QLatin1String(name));
        button->setAccessibleName(accessibleName);
        button->setVeloraStyle(basicinput::Button::Subtle);
        button->setVeloraLayout(basicinput::Button::IconOnly);
        button->setVeloraSize(basicinput::Button::Small);
        // Clicking a button must leave the keyboard focus in the editor.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconGlyph(glyph, kGlyphPixelSize, Typography::FontFamily::VeloraIcons);
        return button;
    };
    auto *query = makeButton("AutoSuggestBoxQueryButton", AutoSuggestBox::tr("Submit query"), queryIconGlyph);
    auto *clear = makeButton(
        "AutoSuggestBoxClearButton", AutoSuggestBox::tr("Clear text"), Typography::Icons::Cancel);
    queryButton = query;
    clearButton = clear;

    QObject::connect(query, &QAbstractButton::clicked, q, [this] { submitQuery(); });
    QObject::connect(clear, &QAbstractButton::clicked, q, [this] {
        const QPointer<AutoSuggestBox> self(q);
        // Clearing counts as user input, so the remembered query text becomes empty as well and
        // later Up keys do not bring it back.
        setTextWithReason(QString(), Reason::UserInput, false);
        if (!self)
            return;
        // Closing can run application slots through the popup's closed signal, hence the second
        // check before the focus is set.
        closeSuggestionList();
        if (self)
            q->setFocus(Qt::OtherFocusReason);
    });
    updateButtonGeometry();
}

// Submits the text as it stands, with an empty QVariant because no suggestion was chosen. The list
// is closed first, and a slot told of that may destroy the box before the query is reported.
void AutoSuggestBoxPrivate::submitQuery()
{
    const QPointer<AutoSuggestBox> self(q);
    closeSuggestionList();
    if (self)
        Q_EMIT q->querySubmitted(q->text(), QVariant());
}

void AutoSuggestBoxPrivate::updateButtonState()
{
    if (basicinput::Button *query = queryButton) {
        query->setVisible(queryIconVisible);
        query->setEnabled(q->isEnabled());
    }
    if (basicinput::Button *clear = clearButton) {
        clear->setVisible(clearButtonShown());
        clear->setEnabled(q->isEnabled() && !q->isReadOnly());
    }
    updateButtonGeometry();
}

void AutoSuggestBoxPrivate::updateButtonGeometry()
{
    const QRect input = inputRect();
    const int right = q->width() - 1;
    const int queryY = input.top() + (input.height() - queryButtonSize) / 2;
    // Either placement leaves 4 pixels at the outer edge. In a box 200 wide, a 24-pixel button on
    // the right starts at 199 - 3 - 24 = 172 and ends at 195; on the left it starts at 4.
    const int queryX
        = placement == AutoSuggestBox::QueryButtonPlacement::Right ? right - 3 - queryButtonSize : 4;
    if (basicinput::Button *query = queryButton) {
        query->setFixedSize(queryButtonSize, queryButtonSize);
        detail::placeFieldButton(q, query, QRect(queryX, queryY, queryButtonSize, queryButtonSize));
    }

    const bool besideQuery = queryIconVisible && placement == AutoSuggestBox::QueryButtonPlacement::Right;
    // The last column of the clear button, inclusive. Beside the query button above it is 170, so
    // a 20-pixel clear button covers 151 to 170; with no query button on that side it ends at 195.
    const int clearRight = besideQuery ? queryX - 2 : right - 4;
    if (basicinput::Button *clear = clearButton) {
        const int clearButtonSize = clearSize();
        clear->setFixedSize(clearButtonSize, clearButtonSize);
        detail::placeFieldButton(q, clear,
            QRect(clearRight - clearButtonSize + 1, input.top() + (input.height() - clearButtonSize) / 2,
                clearButtonSize, clearButtonSize));
    }
}

int AutoSuggestBoxPrivate::clearSize() const
{
    // LineEdit's own setter can change the size as well, so the lower limit of 1 is applied on
    // reading.
    return std::max(1, q->LineEdit::clearButtonSize());
}

// Reserves room in the text area for the buttons that are shown. Returns false when the box was
// destroyed while the margins were being set; the caller must then return without touching a
// member.
bool AutoSuggestBoxPrivate::updateTextMargins()
{
    const bool clear = clearButtonShown();
    const int clearButtonSize = clearSize();
    int left = 8;
    // With a clear button of 20 and a query button of 24 on the right, the margin is 34 for the
    // clear button alone, 38 for the query button alone and 60 for both, which leaves the text 10
    // or 11 pixels short of the nearest button.
    int right = clear ? clearButtonSize + 14 : 8;
    if (queryIconVisible) {
        if (placement == AutoSuggestBox::QueryButtonPlacement::Right)
            right = clear ? queryButtonSize + clearButtonSize + 16 : queryButtonSize + 14;
        else
            left = std::max(queryButtonSize + 6, 8);
    }
    const int v = inputTextVerticalPadding();
    const QPointer<AutoSuggestBox> self(q);
    q->setContentMargins(QMargins(left, v, right, v));
    return !self.isNull();
}

void AutoSuggestBoxPrivate::updateHeaderTextMargins()
{
    // The editor spans the whole widget, header included, so this top margin is what pushes its
    // text down into the input row.
    q->QLineEdit::setTextMargins(0, inputTop(), 0, 0);
}

void AutoSuggestBoxPrivate::syncPopupIfOpen()
{
    // openSuggestionList() ends in the same syncGeometry() call, so without the open test a mere
    // move or resize could bring up a closed list.
    if (popup && popup->isOpen())
        popup->syncGeometry();
}

void AutoSuggestBoxPrivate::updateHeight()
{
    // The input row, the header and the suggestion rows grow with the font scale.
    const QPointer<AutoSuggestBox> self(q);
    // The height comes first and the popup last: the buttons are placed in the new input row, and
    // an open list is aligned again once the box has its final size.
    q->setFixedHeight(totalPreferredHeight());
    updateHeaderTextMargins();
    if (!updateTextMargins() || !self)
        return;
    updateButtonGeometry();
    updateSuggestionMetrics();
}

void AutoSuggestBoxPrivate::paintHeader(QPainter &painter)
{
    painter.setPen(q->themeColorsRef().textPrimary);
    painter.setFont(q->themeFont(Typography::FontRole::Body).toQFont());
    const int band = velora::detail::grownHeight(kHeaderBandHeight, *q, Typography::FontRole::Body);
    // Must precede drawText(): Qt moves left-aligned text to the right edge when the painter's
    // layout direction is right-to-left.
    velora::detail::followWidgetDirection(painter, *q);
    painter.drawText(QRect(0, 0, q->width(), band), Qt::AlignLeft | Qt::AlignVCenter, header);
}

void AutoSuggestBoxPrivate::paintInputFrame(QPainter &painter)
{
    detail::FrameState state;
    state.disabled = !q->isEnabled();
    state.readOnly = q->isReadOnly();
    // The focus and the enter and leave handlers keep these two flags and ask for a repaint on
    // each change.
    state.focused = focused;
    state.hovered = hovered;
    const auto look
        = detail::frameLook(q->themeColorsRef(), q->effectiveThemeUsesDarkAppearance(), state, 2, 1);
    detail::paintFrame(painter, QRectF(inputRect()), look, q->themeRadius().control, true);
}

// --- Suggestion list -----------------------------------------------------------------------------------

void AutoSuggestBoxPrivate::ensureSuggestionPopup()
{
    // An existing popup is kept, so the callback and the connections below are set up once for
    // each popup.
    if (popup)
        return;
    popup = new SuggestionListPopup(q);
    // Follows the assignment because it reaches the popup through the member.
    updateSuggestionMetrics();
    // A click on a row takes the same path as Enter on the current row.
    popup->setRowCallback([this](int row) { chooseSuggestion(row); });
    QObject::connect(popup, &dialogs_flyouts::Popup::opened, q, [this] {
        // Accessibility is told before the signal goes out, since a slot of the signal may destroy
        // the box.
        detail::notifyAutoSuggestPopupChanged(q);
        Q_EMIT q->suggestionListOpenChanged(true);
    });
    QObject::connect(popup, &dialogs_flyouts::Popup::closed, q, [this] {
        detail::notifyAutoSuggestPopupChanged(q);
        Q_EMIT q->suggestionListOpenChanged(false);
    });
}

void AutoSuggestBoxPrivate::updateSuggestionMetrics()
{
    SuggestionListPopup *shown = popup;
    if (!shown)
        return;
    // The row height grows with the suggestions' own font role, not the editor's, and never falls
    // below one pixel.
    const int rowHeight
        = std::max(1, velora::detail::grownHeight(suggestionItemHeight, *q, suggestionFontRole));
    shown->setRowHeight(rowHeight);
    if (AutoSuggestItemDelegate *delegate = shown->delegate()) {
        delegate->setFontRole(suggestionFontRole);
        delegate->setRowHeight(rowHeight);
    }
    if (collections::ListView *list = shown->list()) {
        // Rows already laid out keep their old height until the list does its layout again.
        list->doItemsLayout();
        list->viewport()->update();
        list->refreshVeloraScrollChrome();
    }
    // An open popup is aligned last, when the list already has its new row height.
    syncPopupIfOpen();
}

void AutoSuggestBoxPrivate::refreshPopupModel()
{
    SuggestionListPopup *shown = popup;
    if (!shown)
        return;
    // Replacing the strings resets the model, which drops the current row and the selection. A
    // list opened through openSuggestionList() therefore starts with no row chosen.
    shown->model()->setStringList(suggestions);
    if (collections::ListView *list = shown->list()) {
        list->scrollToTop();
        list->doItemsLayout();
        list->viewport()->update();
    }
}

void AutoSuggestBoxPrivate::openSuggestionList()
{
    // There is never an empty list on screen: without suggestions the request is dropped.
    if (suggestions.isEmpty())
        return;
    ensureSuggestionPopup();
    refreshPopupModel();
    if (SuggestionListPopup *shown = popup)
        shown->syncGeometry();
}

// Closing an open list emits suggestionListOpenChanged(false) through the popup's closed signal,
// so callers that go on afterwards check that the box still exists.
void AutoSuggestBoxPrivate::closeSuggestionList()
{
    if (popup && popup->isOpen())
        popup->close();
}

// Gives -1 both when there is no list and when no row is current, so callers need a single test.
int AutoSuggestBoxPrivate::popupCurrentRow() const
{
    const collections::ListView *list = suggestionList();
    if (!list)
        return -1;
    const QModelIndex current = list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void AutoSuggestBoxPrivate::setPopupCurrentRow(int row)
{
    collections::ListView *list = suggestionList();
    if (!list || !list->selectionModel())
        return;
    // Remembered so that accessibility hears only of a real move, not of setting the same row
    // again.
    const int before = popupCurrentRow();
    QItemSelectionModel *selection = list->selectionModel();
    // A row outside the model, such as the -1 passed by the Up key, means no current row.
    if (row < 0 || row >= popup->model()->rowCount()) {
        selection->clearSelection();
        // clearSelection() leaves the current index in place, so that is removed separately,
        // without selecting anything.
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        const QModelIndex index = popup->model()->index(row);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->scrollTo(index, QAbstractItemView::EnsureVisible);
    }
    if (popupCurrentRow() != before)
        detail::notifyAutoSuggestActiveDescendantChanged(q);
}

// Puts a row's text into the editor without committing to it: the list stays open, no query is
// submitted, and userQueryText keeps what the user typed so that Up can restore it.
void AutoSuggestBoxPrivate::previewSuggestion(int row)
{
    if (row < 0 || row >= suggestions.size())
        return;
    // Copied, because a slot of the signal below may replace the list of suggestions.
    const QString suggestion = suggestions.at(row);
    setPopupCurrentRow(row);
    const QPointer<AutoSuggestBox> self(q);
    Q_EMIT q->suggestionChosen(QVariant(suggestion));
    // The programmatic reason keeps handleTextChanged() from opening or closing the list.
    if (self)
        setTextWithReason(suggestion, Reason::ProgrammaticChange, false);
}

// Commits to a row in a fixed order: the text changes, suggestionChosen() is emitted, the list
// closes and the query is submitted. Any of these steps can run application code that destroys the
// box, so each is followed by a check before the next one starts.
void AutoSuggestBoxPrivate::chooseSuggestion(int row)
{
    if (row < 0 || row >= suggestions.size())
        return;
    const QString suggestion = suggestions.at(row);
    setPopupCurrentRow(row);
    const QPointer<AutoSuggestBox> self(q);
    // A preview may have put the same text in place already, and QLineEdit reports no change then.
    // Passing true makes the box report the SuggestionChosen reason all the same.
    setTextWithReason(suggestion, Reason::SuggestionChosen, true);
    if (!self)
        return;
    Q_EMIT q->suggestionChosen(QVariant(suggestion));
    if (!self)
        return;
    closeSuggestionList();
    if (!self)
        return;
    // Sends the local copy, as slots called above may have changed the editor's text or the
    // suggestions.
    Q_EMIT q->querySubmitted(suggestion, QVariant(suggestion));
}

void AutoSuggestBoxPrivate::setTextWithReason(const QString &text, Reason reason, bool emitIfUnchanged)
{
    if (q->text() == text) {
        // An equal text causes no textChanged(), so nothing would use up the reason; left in place
        // it would be charged to the next change.
        pendingReason = Reason::ProgrammaticChange;
        if (emitIfUnchanged) {
            updateButtonState();
            if (updateTextMargins())
                Q_EMIT q->textChangedWithReason(text, reason);
        }
        return;
    }
    // setText() emits textChanged() before it returns, so handleTextChanged() finds the reason set
    // here.
    pendingReason = reason;
    q->QLineEdit::setText(text);
}

void AutoSuggestBoxPrivate::handleTextChanged(const QString &text)
{
    const Reason reason = pendingReason;
    // Reset before any signal goes out, so that a setText() made inside a slot counts as a
    // programmatic change.
    pendingReason = Reason::ProgrammaticChange;
    // Text set by a preview or by the application leaves the remembered query alone.
    if (reason == Reason::UserInput)
        userQueryText = text;
    updateButtonState();
    if (!updateTextMargins())
        return;

    const QPointer<AutoSuggestBox> self(q);
    Q_EMIT q->textChangedWithReason(text, reason);
    if (!self || reason != Reason::UserInput)
        return;
    // Judged after the signal, because a slot may just have supplied suggestions for the new text.
    // With text and suggestions both present, the list opens only while the box has the focus.
    if (text.isEmpty() || suggestions.isEmpty())
        closeSuggestionList();
    else if (q->hasFocus())
        openSuggestionList();
}

// --- AutoSuggestBox ------------------------------------------------------------------------------------

AutoSuggestBox::AutoSuggestBox(QWidget *parent)
    : LineEdit(parent)
    , d_ptr(std::make_unique<AutoSuggestBoxPrivate>(this))
{
    detail::ensureAutoSuggestBoxAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    // The box paints its own frame and has its own clear button, so LineEdit's are switched off.
    LineEdit::setClearButtonEnabled(false);
    LineEdit::setFrameVisible(false);
    setFixedHeight(d_ptr->totalPreferredHeight());

    d_ptr->initializeButtons();
    d_ptr->ensureSuggestionPopup();

    // For an edit by the user QLineEdit emits textEdited() before textChanged(), so the mark is
    // there in time. This also covers edits that keyPressEvent() does not mark, such as a paste.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        d_ptr->pendingReason = TextChangeReason::UserInput;
        d_ptr->userQueryText = text;
    });
    connect(
        this, &QLineEdit::textChanged, this, [this](const QString &text) { d_ptr->handleTextChanged(text); });
    connect(this, &LineEdit::fontRoleChanged, this, [this] { d_ptr->updateHeight(); });
    // LineEdit holds the size, so listening here catches a change through either class's setter.
    connect(this, &LineEdit::clearButtonSizeChanged, this, [this] {
        d_ptr->updateButtonGeometry();
        if (d_ptr->updateTextMargins())
            update();
    });

    d_ptr->updateHeaderTextMargins();
    static_cast<void>(d_ptr->updateTextMargins()); // nothing is connected yet
    d_ptr->updateButtonState();
}

AutoSuggestBox::~AutoSuggestBox()
{
    // A slot of a list click may destroy the box while the list is still inside its own mouse
    // handling: the popup must outlive this call. It is hidden now, cut off from the box, taken out
    // of any window that may be torn down with the box, and deleted on the next event-loop pass.
    SuggestionListPopup *popup = d_ptr->popup;
    if (!popup)
        return;
    // The callback captures the box's private data, which is gone by the time the popup is
    // deleted.
    popup->setRowCallback({});
    // Disconnected before close(), or the closing popup would make a box under destruction emit
    // signals.
    QObject::disconnect(popup, nullptr, this, nullptr);
    popup->close();
    popup->hide();
    popup->setParent(nullptr);
    popup->deleteLater();
}

QStringList AutoSuggestBox::suggestions() const
{
    return d_ptr->suggestions;
}

void AutoSuggestBox::setSuggestions(const QStringList &suggestions)
{
    if (d_ptr->suggestions == suggestions)
        return;
    d_ptr->suggestions = suggestions;
    // The model is refreshed even while the list is closed, so it does not hold rows the box no
    // longer has.
    if (d_ptr->popup)
        d_ptr->refreshPopupModel();
    const QPointer<AutoSuggestBox> self(this);
    detail::notifyAutoSuggestSuggestionsChanged(this);
    Q_EMIT suggestionsChanged();
    if (!self)
        return;
    // New suggestions open the list only where the user is at work: the box has the focus or its
    // list is open already, and there is some text.
    if (d_ptr->suggestions.isEmpty())
        d_ptr->closeSuggestionList();
    else if ((hasFocus() || isSuggestionListOpen()) && !text().isEmpty())
        d_ptr->openSuggestionList();
}

void AutoSuggestBox::clearSuggestions()
{
    setSuggestions(QStringList());
}

QString AutoSuggestBox::header() const
{
    return d_ptr->header;
}

void AutoSuggestBox::setHeader(const QString &header)
{
    if (d_ptr->header == header)
        return;
    d_ptr->header = header;
    // A header appearing or vanishing shifts the input row, so the height, the text margin, the
    // buttons and an open popup all have to follow.
    setFixedHeight(d_ptr->totalPreferredHeight());
    d_ptr->updateHeaderTextMargins();
    d_ptr->updateButtonGeometry();
    updateGeometry();
    update();
    d_ptr->syncPopupIfOpen();
    detail::notifyAutoSuggestNameChanged(this);
    Q_EMIT headerChanged();
}

QString AutoSuggestBox::queryIconGlyph() const
{
    return d_ptr->queryIconGlyph;
}

void AutoSuggestBox::setQueryIconGlyph(const QString &glyph)
{
    if (d_ptr->queryIconGlyph == glyph)
        return;
    d_ptr->queryIconGlyph = glyph;
    if (basicinput::Button *query = d_ptr->queryButton)
        query->setIconGlyph(glyph, kGlyphPixelSize, Typography::FontFamily::VeloraIcons);
    Q_EMIT queryIconGlyphChanged();
}

bool AutoSuggestBox::isQueryIconVisible() const
{
    return d_ptr->queryIconVisible;
}

void AutoSuggestBox::setQueryIconVisible(bool visible)
{
    if (d_ptr->queryIconVisible == visible)
        return;
    d_ptr->queryIconVisible = visible;
    d_ptr->updateButtonState();
    // The query button's visibility decides how much room the text gives up, so the margins are
    // computed after the flag is stored.
    if (!d_ptr->updateTextMargins())
        return;
    d_ptr->updateButtonGeometry();
    Q_EMIT queryIconVisibleChanged();
}

AutoSuggestBox::QueryButtonPlacement AutoSuggestBox::queryButtonPlacement() const
{
    return d_ptr->placement;
}

void AutoSuggestBox::setQueryButtonPlacement(QueryButtonPlacement placement)
{
    // Turns away a value that is no enumerator, such as a cast integer, before it can reach the
    // layout code.
    if (!velora::detail::acceptEnumValue(placement, velora::logging::editingCategory()))
        return;
    if (d_ptr->placement == placement)
        return;
    d_ptr->placement = placement;
    d_ptr->updateButtonGeometry();
    if (!d_ptr->updateTextMargins())
        return;
    update();
    Q_EMIT queryButtonPlacementChanged();
}

int AutoSuggestBox::inputHeight() const
{
    return d_ptr->inputHeight;
}

void AutoSuggestBox::setInputHeight(int height)
{
    // Limited first, so a request of 0 on a box whose height is already 1 changes nothing and
    // emits nothing.
    height = velora::detail::boundedExtent(height, 1);
    if (d_ptr->inputHeight == height)
        return;
    d_ptr->inputHeight = height;
    setFixedHeight(d_ptr->totalPreferredHeight());
    d_ptr->updateHeaderTextMargins();
    if (!d_ptr->updateTextMargins())
        return;
    d_ptr->updateButtonGeometry();
    updateGeometry();
    update();
    d_ptr->syncPopupIfOpen();
    Q_EMIT inputHeightChanged();
}

int AutoSuggestBox::queryButtonSize() const
{
    return d_ptr->queryButtonSize;
}

void AutoSuggestBox::setQueryButtonSize(int size)
{
    size = velora::detail::boundedExtent(size, 1);
    if (d_ptr->queryButtonSize == size)
        return;
    d_ptr->queryButtonSize = size;
    // The button's size also sets where the clear button starts and how much text margin is
    // needed, so both are worked out again.
    d_ptr->updateButtonGeometry();
    if (!d_ptr->updateTextMargins())
        return;
    update();
    Q_EMIT queryButtonSizeChanged();
}

int AutoSuggestBox::clearButtonSize() const
{
    return LineEdit::clearButtonSize();
}

void AutoSuggestBox::setClearButtonSize(int size)
{
    // LineEdit::setClearButtonSize() is not virtual: the box keeps no size of its own and lays its clear
    // button out by LineEdit's, whichever setter changed it (clearButtonSizeChanged()).
    LineEdit::setClearButtonSize(velora::detail::boundedExtent(size, 1));
}

Typography::FontRole AutoSuggestBox::suggestionFontRole() const
{
    return d_ptr->suggestionFontRole;
}

void AutoSuggestBox::setSuggestionFontRole(Typography::FontRole role)
{
    if (d_ptr->suggestionFontRole == role)
        return;
    d_ptr->suggestionFontRole = role;
    d_ptr->updateSuggestionMetrics();
    Q_EMIT suggestionFontRoleChanged();
}

int AutoSuggestBox::suggestionItemHeight() const
{
    return d_ptr->suggestionItemHeight;
}

void AutoSuggestBox::setSuggestionItemHeight(int height)
{
    height = velora::detail::boundedExtent(height, 1);
    if (d_ptr->suggestionItemHeight == height)
        return;
    d_ptr->suggestionItemHeight = height;
    d_ptr->updateSuggestionMetrics();
    Q_EMIT suggestionItemHeightChanged();
}

bool AutoSuggestBox::isSuggestionListOpen() const
{
    return d_ptr->popup && d_ptr->popup->isOpen();
}

QSize AutoSuggestBox::sizeHint() const
{
    // The width never drops below 160, while the height is exactly what the header and the input
    // row need.
    return QSize(std::max(QLineEdit::sizeHint().width(), 160), d_ptr->totalPreferredHeight());
}

QSize AutoSuggestBox::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return QSize(std::max(hint.width(), 120), hint.height());
}

// Handles the keys for the list and for submitting itself and passes the rest to the editor. The
// list's state is read once at the start, so a case that opens the list has to ask for the current
// row again.
void AutoSuggestBox::keyPressEvent(QKeyEvent *event)
{
    const int n = int(d_ptr->suggestions.size());
    const bool open = isSuggestionListOpen();
    const int current = d_ptr->popupCurrentRow();
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);

    switch (event->key()) {
    case Qt::Key_F4:
        if (isEnabled() && n > 0) {
            d_ptr->openSuggestionList();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Down:
        // With Alt the key only opens the list; no row is previewed and the text stays.
        if (alt) {
            if (isEnabled() && n > 0) {
                d_ptr->openSuggestionList();
                event->accept();
                return;
            }
            break;
        }
        if (n > 0) {
            const QPointer<AutoSuggestBox> self(this);
            if (!open) {
                d_ptr->openSuggestionList();
                if (!self)
                    return;
            }
            // Opening refreshes the model, which forgets the old row: a closed list starts at row 0.
            const int from = open ? current : d_ptr->popupCurrentRow();
            // Steps down one row and stops at the last: with three suggestions no row leads to 0,
            // row 1 to 2, and row 2 stays at min(3, 2) = 2.
            d_ptr->previewSuggestion(std::min(from >= 0 ? from + 1 : 0, n - 1));
            if (self)
                event->accept();
            return;
        }
        break;
    case Qt::Key_Up:
        if (open) {
            // From the first row, or with none current, Up leaves the rows and gives back the text
            // the user typed; the list stays open.
            if (current > 0) {
                d_ptr->previewSuggestion(current - 1);
            } else {
                const QPointer<AutoSuggestBox> self(this);
                d_ptr->setPopupCurrentRow(-1);
                if (self)
                    d_ptr->setTextWithReason(
                        d_ptr->userQueryText, TextChangeReason::ProgrammaticChange, false);
            }
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        // On a closed list Escape is left to the editor.
        if (open) {
            d_ptr->closeSuggestionList();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Never handed to the editor: the box reports the query itself instead of returnPressed().
        event->accept();
        // A current row in an open list is chosen; otherwise the text is submitted as typed.
        if (open && current >= 0)
            d_ptr->chooseSuggestion(current);
        else
            d_ptr->submitQuery();
        return;
    default:
        break;
    }

    // Marks the text as user input before the editor handles the key. Combinations with Ctrl, Alt
    // or Meta are left out, as they are commands and not typed characters.
    const bool editing = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
        || (!event->text().isEmpty() && event->text().at(0).isPrint()
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)));
    if (editing && !isReadOnly())
        d_ptr->pendingReason = TextChangeReason::UserInput;
    const QPointer<AutoSuggestBox> self(this);
    QLineEdit::keyPressEvent(event);
    // A key that changed nothing (Backspace at the start, a full maxLength) left its mark unused; it
    // must not be charged to the application's next setText().
    if (self)
        d_ptr->pendingReason = TextChangeReason::ProgrammaticChange;
}

void AutoSuggestBox::focusInEvent(QFocusEvent *event)
{
    d_ptr->focused = true;
    LineEdit::focusInEvent(event);
    update();
}

void AutoSuggestBox::focusOutEvent(QFocusEvent *event)
{
    d_ptr->focused = false;
    LineEdit::focusOutEvent(event);
    update();
}

void AutoSuggestBox::enterEvent(QEnterEvent *event)
{
    d_ptr->hovered = true;
    LineEdit::enterEvent(event);
    update();
}

void AutoSuggestBox::leaveEvent(QEvent *event)
{
    d_ptr->hovered = false;
    LineEdit::leaveEvent(event);
    update();
}

void AutoSuggestBox::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before LineEdit::paintEvent() runs, since a widget may
        // have only one active painter at a time. The frame is painted first so that the text lies
        // on top of it.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!d_ptr->header.isEmpty())
            d_ptr->paintHeader(painter);
        d_ptr->paintInputFrame(painter);
    }
    LineEdit::paintEvent(event);
}

void AutoSuggestBox::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The popup does not move along by itself, so an open one is aligned again here.
    d_ptr->syncPopupIfOpen();
}

void AutoSuggestBox::resizeEvent(QResizeEvent *event)
{
    LineEdit::resizeEvent(event);
    // Buttons on the right are placed from the widget's width.
    d_ptr->updateButtonGeometry();
    d_ptr->syncPopupIfOpen();
}

void AutoSuggestBox::changeEvent(QEvent *event)
{
    LineEdit::changeEvent(event);
    if (!d_ptr)
        return;
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::ReadOnlyChange:
        // Disabling the box or making it read-only hides the clear button, so the text margin that
        // was reserved for it changes too.
        d_ptr->updateButtonState();
        if (d_ptr->updateTextMargins())
            update();
        break;
    case QEvent::FontChange:
        // The vertical padding depends on the height of a text line.
        static_cast<void>(d_ptr->updateTextMargins());
        break;
    default:
        break;
    }
}

void AutoSuggestBox::onThemeUpdated()
{
    LineEdit::onThemeUpdated();
    if (!d_ptr)
        return;
    // The theme update is handed on to the buttons and the popup before the heights are computed
    // anew, as the font scale may have changed with it.
    for (basicinput::Button *button : { d_ptr->queryButton.get(), d_ptr->clearButton.get() }) {
        if (button)
            button->onThemeUpdated();
    }
    if (SuggestionListPopup *popup = d_ptr->popup)
        popup->onThemeUpdated();
    d_ptr->updateHeight();
    update();
}

} // namespace velora::textfields
