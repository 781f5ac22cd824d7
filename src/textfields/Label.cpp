/*
 * Shows a text in a QLabel, shortened to the width when an elide mode is set, and keeps font and
 * colour in step with the theme. LabelPrivate::fullText has the full text while the base class
 * holds the rendered form; shownText records that form, so a text set directly on QLabel can be
 * told apart. Text, font, style and width changes lead to updateRenderedText(), which refits the
 * text and updates the tool tip. Colour goes through the palette for the Default role and through
 * a marked style sheet block for the others.
 */
#include "textfields/Label.h"

#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "core/StyleSheetColor_p.h"
#include "menus_toolbars/TextEditingContextMenu_p.h"
#include "status_info/ToolTip.h"
#include "textfields/Label_p.h"

#include <QtCore/QEvent>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <algorithm>

namespace velora::textfields {

namespace detail {

/*
    Fits the shown text to the label's width before it paints, when the width changed since the text
    was last fitted. A label laid out while hidden gets no resize event for its final geometry (Qt
    keeps it pending until the label is shown), and rendered off screen it would show a text fitted to
    an earlier width, cut mid-letter instead of elided.
*/
class LabelFitBeforePaint : public QObject
{
public:
    explicit LabelFitBeforePaint(Label *label)
        : QObject(label)
        , m_label(label)
    { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint) {
            LabelPrivate *d = LabelPrivate::get(m_label);
            // With a text fitted at 200 and a label since laid out at 120 without a resize event,
            // the two widths differ and the text is elided again before it is drawn.
            if (d->baseTextChanged()
                || (d->elideMode != Qt::ElideNone && d->fittedWidth != d->availableWidth()))
                d->updateRenderedText();
        }
        // The paint event must go on to the label, which now draws the refitted text.
        return false;
    }

private:
    Label *const m_label;
};

QString withoutManagedColorStyle(const QString &sheet)
{
    QString result = sheet;
    for (qsizetype begin = result.indexOf(kLabelColorBegin); begin >= 0;
         begin = result.indexOf(kLabelColorBegin)) {
        // Takes along the newline that applyTextColor() puts before the block; otherwise each
        // colour change would leave one more empty line in the application's sheet.
        const qsizetype cut = (begin > 0 && result.at(begin - 1) == QLatin1Char('\n')) ? begin - 1 : begin;
        const qsizetype end = result.indexOf(kLabelColorEnd, begin);
        if (end < 0) {
            result.truncate(cut);
            break;
        }
        result.remove(cut, end + kLabelColorEnd.size() - cut);
    }
    return result;
}

// Walks both sheets in parallel. Where both have a complete rgba() at their positions, each index
// jumps past its own closing parenthesis, so "rgba(0, 0, 0, 1)" matches "rgba(255, 255, 255, 1)"
// despite the different lengths. Everything else must match character by character. Identical
// sheets also give true.
bool differsOnlyInColours(QStringView a, QStringView b)
{
    constexpr QLatin1StringView open("rgba(");
    // The span of a colour's numbers from @p from on, up to its closing parenthesis, or -1.
    const auto colourEnd = [open](QStringView sheet, qsizetype from) -> qsizetype {
        if (!sheet.sliced(from).startsWith(open))
            return -1;
        for (qsizetype i = from + open.size(); i < sheet.size(); ++i) {
            const QChar c = sheet.at(i);
            if (c == QLatin1Char(')'))
                return i + 1;
            if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char(' '))
                return -1;
        }
        return -1;
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const qsizetype endA = colourEnd(a, i);
        const qsizetype endB = endA < 0 ? -1 : colourEnd(b, j);
        if (endA >= 0 && endB >= 0) {
            i = endA;
            j = endB;
        } else if (a.at(i) == b.at(j)) {
            ++i;
            ++j;
        } else {
            return false;
        }
    }
    // Text left over in one sheet is a difference too.
    return i == a.size() && j == b.size();
}

} // namespace detail

namespace {

// Distance between label and tool tip, used both above and below the label.
constexpr int kTipGap = 8;

// Takes the style change of a re-polish that changed only colours. No font, margin or frame changed with
// them, so the label only repaints and renders: the base handling would ask for a new geometry, and lay
// out the label's whole window again, on every theme switch.
class RecolourFilter : public QObject
{
public:
    explicit RecolourFilter(LabelPrivate *label)
        : m_label(label)
    { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_label->q || event->type() != QEvent::StyleChange)
            return false;
        // The swallowed event never reaches Label::changeEvent(), so the repaint and the refit are
        // done here.
        m_label->q->update();
        m_label->updateRenderedText();
        return true;
    }

private:
    LabelPrivate *const m_label;
};

} // namespace

LabelPrivate::LabelPrivate(Label *owner, const QString &text)
    : q(owner)
    , fullText(text)
{ }

QColor LabelPrivate::resolvedColor() const
{
    const auto &colors = q->themeColorsRef();
    switch (colorRole) {
    case Label::Secondary:
        return colors.textSecondary;
    case Label::Tertiary:
        return colors.textTertiary;
    case Label::Disabled:
        return colors.textDisabled;
    case Label::OnAccent:
        return colors.textOnAccent;
    case Label::Accent:
        return colors.textAccentPrimary;
    case Label::Default:
    case Label::Primary:
        break;
    }
    return colors.textPrimary;
}

int LabelPrivate::availableWidth() const
{
    // Contents margins can use up a narrow label: a width of 10 with margins of 6 on both sides
    // leaves -2, and the full 10 is used instead.
    const int width = q->contentsRect().width();
    return std::max(0, width <= 0 ? q->width() : width);
}

void LabelPrivate::followBaseText()
{
    fullText = q->QLabel::text();
    // Makes baseTextChanged() false again, so the same change is not taken up and announced twice.
    shownText = fullText;
    // A slot may delete the label, which may be painting: the signal comes from the event loop.
    QMetaObject::invokeMethod(
        q, [label = q] { Q_EMIT label->textChanged(label->text()); }, Qt::QueuedConnection);
}

// Works out the text to show from fullText, elide mode, font and width, and hands it to QLabel
// only when it differs. Every path that changes one of these inputs ends here, so elided,
// fittedWidth and showsWholeLine describe the latest fit.
void LabelPrivate::updateRenderedText()
{
    // Has to come first: the QLabel::setText() below would otherwise overwrite a text set through
    // the base class before it was taken up.
    if (baseTextChanged())
        followBaseText();
    QString rendered = fullText;
    showsWholeLine = false;
    fittedWidth = availableWidth();
    if (elideMode != Qt::ElideNone && !fullText.isEmpty()) {
        const int width = fittedWidth;
        // Resizes are frequent and the text usually fits: its advance is measured once per text and font,
        // and only a text that does not fit is laid out again to elide it.
        const QFont font = q->font();
        // A text with a newline or U+009C has no single advance to compare, so it goes to
        // elidedText() each time.
        const bool singleLine = !fullText.contains(QLatin1Char('\n')) && !fullText.contains(QChar(0x9c));
        if (singleLine && (advanceText != fullText || advanceFont != font)) {
            advanceText = fullText;
            advanceFont = font;
            fullTextAdvance = QFontMetricsF(font).horizontalAdvance(fullText);
        }
        // With an advance of 120.5, a width of 121 shows the whole line and a width of 120 elides
        // it.
        if (!singleLine || fullTextAdvance > width)
            rendered = QFontMetrics(font).elidedText(fullText, elideMode, width);
        else
            showsWholeLine = true;
    }
    if (q->QLabel::text() != rendered)
        q->QLabel::setText(rendered);
    shownText = rendered;
    // elidedText() can return the text unchanged, so the comparison decides, not the branch taken.
    elided = rendered != fullText;

    // A tip that is already open follows a new text or width, and closes once nothing is cut off.
    if (elisionTip) {
        elisionTip->setText(fullText);
        if (!elided)
            elisionTip->hide();
        else if (elisionTip->isVisible())
            positionElisionTip();
    }
}

void LabelPrivate::applyTypographyFont()
{
    // setFont() sends FontChange at once, and changeEvent() would take the role's font for the
    // application's without this flag. The former value is restored so that a nested call does not
    // clear it early.
    const bool previous = applyingRoleFont;
    applyingRoleFont = true;
    q->QWidget::setFont(q->themeFont(typography).toQFont());
    applyingRoleFont = previous;
    // Needed even when the font is equal to the current one, as no FontChange arrives then.
    updateRenderedText();
}

void LabelPrivate::applyTextColor()
{
    // The old block is taken out first, so the sheet never collects a second one and the
    // application's part stays as it was.
    const QString stripped = detail::withoutManagedColorStyle(q->styleSheet());
    if (colorRole == Label::Default) {
        // Avoids setting the sheet when there was no block to remove.
        if (stripped != q->styleSheet())
            applyStyleSheet(stripped);
        QPalette palette = q->palette();
        palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(q->themeColorsRef().textPrimary));
        q->setPalette(palette);
        return;
    }
    const QString block = detail::kLabelColorBegin
        + QStringLiteral("\ncolor: %1; background: transparent;\n")
              .arg(velora::detail::styleSheetColor(resolvedColor()))
        + detail::kLabelColorEnd;
    applyStyleSheet(stripped.isEmpty() ? block : stripped + QLatin1Char('\n') + block);
}

// Picks between a plain setStyleSheet() and one under a RecolourFilter. A change from "color:
// rgba(0, 0, 0, 1)" to "color: rgba(9, 9, 9, 1)" takes the filtered way; an added or removed
// declaration takes the plain one, since it can alter the geometry.
void LabelPrivate::applyStyleSheet(const QString &sheet)
{
    const QString before = q->styleSheet();
    // Without a sheet before or after, the label changes style rather than being re-polished.
    if (before.isEmpty() || sheet.isEmpty() || !detail::differsOnlyInColours(before, sheet)) {
        q->setStyleSheet(sheet);
        return;
    }
    // Installed for this one call only, so later style changes reach changeEvent() as usual.
    RecolourFilter filter(this);
    q->installEventFilter(&filter);
    q->setStyleSheet(sheet);
    q->removeEventFilter(&filter);
}

void LabelPrivate::showElisionTip()
{
    // Created on the first need and then reused; the label is its parent.
    if (!elisionTip) {
        elisionTip = new status_info::ToolTip(q);
        elisionTip->setObjectName(QStringLiteral("LabelElideToolTip"));
    }
    elisionTip->setText(fullText);
    // Placed before it is shown, so it does not appear at an old position first.
    positionElisionTip();
    elisionTip->show();
    elisionTip->raise();
}

// Centres the tip above the label and keeps it on the label's screen. With a label at x 100, 80
// wide, and a tip 200 wide, x is 100 + (80 - 200) / 2 = 40.
void LabelPrivate::positionElisionTip()
{
    elisionTip->adjustSize();
    const QSize hint = elisionTip->sizeHint();
    const int tipWidth = std::max(elisionTip->width(), hint.width());
    const int tipHeight = std::max(elisionTip->height(), hint.height());
    const QPoint origin = q->mapToGlobal(QPoint(0, 0));
    int x = origin.x() + (q->width() - tipWidth) / 2;
    int y = origin.y() - tipHeight - kTipGap;

    QScreen *screen = QGuiApplication::screenAt(q->mapToGlobal(q->rect().center()));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // std::clamp() needs low <= high; a tip larger than the screen breaks that and is aligned
        // to the left or top edge instead.
        const auto clampInto
            = [](int value, int low, int high) { return high < low ? low : std::clamp(value, low, high); };
        // QRect::right() is the last pixel inside, hence the + 1: for a right edge of 1919 and a
        // tip 200 wide, the largest x is 1720.
        x = clampInto(x, available.left(), available.right() - tipWidth + 1);
        // No room above: with the screen top at 0, a label at y 5, 20 high, and a tip 30 high give
        // 5 - 30 - 8 = -33, so the tip goes below at 5 + 20 + 8 = 33.
        if (y < available.top())
            y = origin.y() + q->height() + kTipGap;
        y = clampInto(y, available.top(), available.bottom() - tipHeight + 1);
    }
    elisionTip->move(x, y);
}

Label::Label(QWidget *parent)
    : Label(QString(), parent)
{ }

// The text goes to LabelPrivate and not to QLabel. The base text and shownText are both empty at
// first, so the first updateRenderedText() does not mistake the empty base text for a new one.
Label::Label(const QString &text, QWidget *parent)
    : QLabel(parent)
    , d_ptr(std::make_unique<LabelPrivate>(this, text))
{
    setAttribute(Qt::WA_MouseTracking);
    installEventFilter(new detail::LabelFitBeforePaint(this));
    onThemeUpdated();
    d_ptr->updateRenderedText();
}

Label::~Label()
{
    // The tip still exists here, since child objects are deleted later by the base class
    // destructor.
    if (d_ptr->elisionTip) {
        d_ptr->elisionTip->setAnimationEnabled(false);
        d_ptr->elisionTip->hide();
    }
}

QString Label::text() const
{
    // A text set through QLabel::setText() is newer than fullText until the next fit takes it up.
    return d_ptr->baseTextChanged() ? QLabel::text() : d_ptr->fullText;
}

void Label::setText(const QString &text)
{
    if (text == Label::text())
        return;
    d_ptr->fullText = text;
    // Marks whatever QLabel holds now as seen. Otherwise updateRenderedText() could take an
    // earlier QLabel::setText() for a newer text and replace the one just given.
    d_ptr->shownText = QLabel::text();
    d_ptr->updateRenderedText();
    Q_EMIT textChanged(text);
}

Qt::TextElideMode Label::textElideMode() const
{
    return d_ptr->elideMode;
}

void Label::setTextElideMode(Qt::TextElideMode mode)
{
    if (!velora::detail::acceptEnumValue(mode, Qt::ElideLeft, Qt::ElideNone, velora::logging::editingCategory()))
        return;
    if (d_ptr->elideMode == mode)
        return;
    d_ptr->elideMode = mode;
    d_ptr->updateRenderedText();
    Q_EMIT textElideModeChanged(mode);
}

void Label::setFont(const QFont &font)
{
    QWidget::setFont(font);
    // Also when the font equals the one shown, which sends no change.
    d_ptr->userFont = true;
    d_ptr->updateRenderedText();
}

Typography::FontRole Label::veloraTypography() const
{
    return d_ptr->typography;
}

void Label::setVeloraTypography(Typography::FontRole role)
{
    // The current role is still applied when the font is the application's, so this call can hand
    // the font back to the theme.
    if (d_ptr->typography == role && !d_ptr->userFont)
        return;
    d_ptr->typography = role;
    d_ptr->userFont = false;
    d_ptr->applyTypographyFont();
    Q_EMIT typographyChanged();
}

Label::TextColorRole Label::textColorRole() const
{
    return d_ptr->colorRole;
}

void Label::setTextColorRole(TextColorRole role)
{
    if (!velora::detail::acceptEnumValue(role, Default, Accent, velora::logging::layoutCategory()))
        return;
    if (d_ptr->colorRole == role)
        return;
    d_ptr->colorRole = role;
    d_ptr->applyTextColor();
    d_ptr->updateRenderedText();
}

bool Label::isTextElided() const
{
    return d_ptr->elided;
}

void Label::onThemeUpdated()
{
    if (!d_ptr)
        return;
    // A font of the application's stays, but the colour below follows the theme in either case.
    if (!d_ptr->userFont)
        d_ptr->applyTypographyFont();
    d_ptr->applyTextColor();
    d_ptr->updateRenderedText();
}

void Label::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    if (d_ptr->elided && !d_ptr->fullText.isEmpty())
        d_ptr->showElisionTip();
}

void Label::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    if (d_ptr->elisionTip)
        d_ptr->elisionTip->hide();
}

void Label::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Text, font, elide mode and style changes measure again themselves; a resize that still leaves
    // room for the whole line keeps what is shown.
    if (d_ptr->showsWholeLine && d_ptr->fullTextAdvance <= d_ptr->availableWidth()
        && QLabel::text() == d_ptr->fullText)
        return;
    d_ptr->updateRenderedText();
}

void Label::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (!d_ptr)
        return;
    // QWidget::setFont() is not virtual: a font that did not come from the role is the application's,
    // however it was set, and theme changes leave it alone.
    if (event->type() == QEvent::FontChange && !d_ptr->applyingRoleFont)
        d_ptr->userFont = true;
    // A style change can alter the contents margins as well as the font, so both events lead to a
    // new fit.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        d_ptr->updateRenderedText();
}

void Label::contextMenuEvent(QContextMenuEvent *event)
{
    if (!event)
        return;
    if (!(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))) {
        QLabel::contextMenuEvent(event);
        return;
    }

    auto *menu = new QMenu(this);
    // The "QLineEdit" context picks up Qt's own translations of these entries.
    QAction *copy = menu->addAction(QCoreApplication::translate("QLineEdit", "&Copy"));
    copy->setShortcuts(QKeySequence::keyBindings(QKeySequence::Copy));
    copy->setEnabled(hasSelectedText());
    connect(copy, &QAction::triggered, this, [this] {
        // The selection can be gone by the time the entry is triggered, although it was there when
        // the menu was built.
        if (!hasSelectedText())
            return;
        QString selected = selectedText();
        // Qt marks line ends in a selection with Unicode separators; other applications expect
        // plain newlines.
        selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        selected.replace(QChar::LineSeparator, QLatin1Char('\n'));
        QGuiApplication::clipboard()->setText(selected, QClipboard::Clipboard);
    });

    QString plain = QLabel::text();
    // setSelection() counts visible characters, not markup: "<b>Hi</b>" is 9 characters long, but
    // only 2 can be selected.
    if (textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(plain))) {
        QTextDocument document;
        document.setHtml(plain);
        plain = document.toPlainText();
    }
    QAction *selectAll = menu->addAction(QCoreApplication::translate("QLineEdit", "Select All"));
    selectAll->setShortcuts(QKeySequence::keyBindings(QKeySequence::SelectAll));
    selectAll->setEnabled(!plain.isEmpty());
    const int length = int(plain.size());
    connect(selectAll, &QAction::triggered, this, [this, length] { setSelection(0, length); });

    menus_toolbars::detail::showTextEditingContextMenu(
        this, menu, event->globalPos(), QStringLiteral("VeloraLabel.ContextMenu"));
    // Keeps the event from going on to the parent widget, which could open a menu of its own.
    event->accept();
}

} // namespace velora::textfields
