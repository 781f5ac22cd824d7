#include "date_time/CalendarDatePicker.h"

#include "basicinput/Button_p.h"
#include "core/Painting_p.h"
#include "core/TextGrowth_p.h"
#include "core/Typography.h"
#include "date_time/CalendarDatePickerAccessibility_p.h"
#include "date_time/CalendarDatePickerPopup_p.h"
#include "date_time/CalendarView.h"
#include "dialogs_flyouts/overlay/ModalFocusTrap_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

#include <cmath>

namespace velora::date_time {

namespace {

constexpr int kMinimumWidth = 120;

QDate firstOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

bool validDayOfWeek(int day)
{
    return day >= Qt::Monday && day <= Qt::Sunday;
}

} // namespace

class CalendarDatePickerPrivate
{
public:
    explicit CalendarDatePickerPrivate(CalendarDatePicker *picker)
        : q(picker)
    { }

    QDate normalizeDateForRange(const QDate &date) const
    {
        if (!date.isValid())
            return {};
        if (minDate.isValid() && date < minDate)
            return minDate;
        if (maxDate.isValid() && date > maxDate)
            return maxDate;
        return date;
    }

    QDate defaultVisibleMonth() const
    {
        QDate month = firstOfMonth(date.isValid() ? date : QDate::currentDate());
        if (minDate.isValid() && month.addMonths(1) <= firstOfMonth(minDate))
            month = firstOfMonth(minDate);
        if (maxDate.isValid() && month > firstOfMonth(maxDate))
            month = firstOfMonth(maxDate);
        return month;
    }

    CalendarView *calendar() const { return popup ? popup->calendarView() : nullptr; }

    void applyToCalendar(CalendarView *calendar) const
    {
        // Set on the widget even when it is equal now: the flyout is presented in the window's
        // overlay, where an inherited locale would be the window's, not the picker's.
        static_cast<QWidget *>(calendar)->setLocale(q->QWidget::locale());
        calendar->setDateRange(minDate, maxDate);
        calendar->setFirstDayOfWeek(firstDayOfWeek);
        calendar->setSelectedDate(date);
    }

    // The calendar keeps showing the month it showed while its inputs change under it.
    void synchroniseCalendar()
    {
        CalendarView *view = calendar();
        if (!view)
            return;
        const QDate shown = view->visibleMonth();
        applyToCalendar(view);
        view->setVisibleMonth(shown);
    }

    /*
        The least width the control keeps. An explicit minimum is what layouts squeeze it to, before its
        size hint: fixed at font scale 1, it grows with the text above it, or a larger font scale would
        elide the date that a layout squeezes the control to show.
    */
    int minimumWidth() const { return velora::detail::grownWidth(kMinimumWidth, *q, q->fontRole()); }

    void applyMinimumWidth()
    {
        const int width = minimumWidth();
        if (q->minimumWidth() == width)
            return;
        q->setMinimumWidth(width);
        q->updateGeometry();
    }

    // The width the button gives @p text, as its size hint measures it.
    int textAdvance(const QString &text) const
    {
        return text.isEmpty() ? 0 : basicinput::detail::sharedTextAdvance(q->fontMetrics(), q->font(), text);
    }

    /*
        Puts the display text on the button, elided at its end while the application keeps the control
        too narrow for it. Centred in a face narrower than itself, the whole text would lose its first
        characters past the leading edge and read as another date. The text may take the padding, down
        to the band that the focus ring covers. A control not shown keeps the whole text: its size is
        not yet the one it will be shown at.
    */
    void showDisplayText()
    {
        const QString full = q->displayText();
        QString shown = full;
        if (q->isVisible() && !full.isEmpty() && !full.contains(QLatin1Char('\n'))) {
            // The glyph follows the text after the button's gap between icon and text.
            const VeloraElement::Spacing &spacing = q->themeSpacing();
            const int gap
                = q->veloraSize() == basicinput::Button::Small ? spacing.gap.tight : spacing.gap.normal;
            const int inset = int(std::ceil(painting::detail::kFocusIndicatorWidth));
            const int room = q->width() - 2 * inset - q->iconPixelSize() - gap;
            if (textAdvance(full) > room) {
                shown = q->fontMetrics().elidedText(full, Qt::ElideRight, std::max(0, room));
                if (shown.isEmpty())
                    shown = QString(QChar(0x2026));
            }
        }
        q->setText(shown);
    }

    /*
        The picker leaves its accessible name to the application and to a form row that lends it its
        caption: a date written into the name would keep the row from naming it. Its interface hears
        the date as the value (see CalendarDatePickerAccessibility_p.h).
    */
    void refreshButtonText()
    {
        const QString text = q->displayText();
        showDisplayText();
        q->updateGeometry();
        q->update();
        if (text == announcedText)
            return;
        announcedText = text;
        detail::notifyCalendarDatePickerTextChanged(q);
    }

    void ensurePopup();
    void handlePopupOpenChanged(bool open);
    void selectDateFromCalendar(const QDate &date);

    CalendarDatePicker *const q;
    QString placeholderText;
    QDate date;
    QDate minDate;
    QDate maxDate;
    QString displayFormat;
    // The display text readers were last told of.
    QString announcedText;
    QLocale localeCache;
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;
    bool firstDayFollowsLocale = true;
    bool calendarOpen = false;
    // Set when a press on this control dismissed its own calendar, so that the click completing on
    // release does not open it again.
    bool suppressNextToggle = false;
    QPointer<CalendarDatePickerPopup> popup;
};

void CalendarDatePickerPrivate::ensurePopup()
{
    if (popup)
        return;
    auto *created = new CalendarDatePickerPopup(q, q);
    created->setObjectName(QStringLiteral("CalendarDatePickerPopup"));
    created->setAnimationEnabled(false);
    created->setPlacement(dialogs_flyouts::Flyout::Auto);
    created->setAnchorOffset(4);
    created->setModal(false);
    created->setDim(false);
    created->setClosePolicy(
        dialogs_flyouts::Popup::CloseOnPressOutside | dialogs_flyouts::Popup::CloseOnEscape);
    created->calendarView()->setFrameVisible(false);
    QObject::connect(created->calendarView(), &CalendarView::dateActivated, q,
        [this](QDate activated) { selectDateFromCalendar(activated); });
    created->layoutCalendar();
    popup = created;
    QObject::connect(created, &QObject::destroyed, q, [this] {
        popup = nullptr;
        handlePopupOpenChanged(false);
    });
    QObject::connect(created, &dialogs_flyouts::Popup::isOpenChanged, q,
        [this](bool open) { handlePopupOpenChanged(open); });
    QObject::connect(created, &dialogs_flyouts::Popup::closed, q, [this] { handlePopupOpenChanged(false); });
}

void CalendarDatePickerPrivate::handlePopupOpenChanged(bool open)
{
    if (open)
        q->clearFocus();
    if (open == calendarOpen)
        return;
    calendarOpen = open;
    Q_EMIT q->calendarOpenChanged(open);
}

void CalendarDatePickerPrivate::selectDateFromCalendar(const QDate &picked)
{
    if (!q->isDateSelectable(picked))
        return;
    QPointer<CalendarDatePicker> self(q);
    q->setDate(picked);
    if (!self)
        return;
    if (CalendarView *view = calendar())
        view->setVisibleMonth(firstOfMonth(picked));
    if (self)
        q->closeCalendar();
}

// ---- CalendarDatePickerPopup ------------------------------------------------------------------------

CalendarDatePickerPopup::CalendarDatePickerPopup(CalendarDatePicker *picker, QWidget *parent)
    : Flyout(parent)
    , m_picker(picker)
    , m_calendar(new CalendarView(this))
{
    m_calendar->setObjectName(QStringLiteral("CalendarDatePickerCalendarView"));
    // The card itself is no stop of the Tab round; a press on it still takes the focus.
    setFocusPolicy(Qt::ClickFocus);
}

CalendarDatePickerPopup::~CalendarDatePickerPopup() = default;

CalendarDatePicker *CalendarDatePickerPopup::picker() const
{
    return m_picker;
}

CalendarView *CalendarDatePickerPopup::calendarView() const
{
    return m_calendar;
}

void CalendarDatePickerPopup::layoutCalendar()
{
    const QSize size = m_calendar->sizeHint();
    setFixedSize(size + QSize(40, 40));
    m_calendar->setGeometry(20, 20, size.width(), size.height());
}

void CalendarDatePickerPopup::reposition()
{
    syncPositionToAnchor();
    show();
    raise();
}

void CalendarDatePickerPopup::onThemeUpdated()
{
    applyPopupTheme();
    // The calendar grows with a larger font scale, and the popup around it.
    if (size() != m_calendar->sizeHint() + QSize(40, 40))
        layoutCalendar();
    m_calendar->update();
}

QPoint CalendarDatePickerPopup::computePosition() const
{
    QWidget *window = m_picker ? compat::widgetPresentationWindow(m_picker) : nullptr;
    if (!window)
        return Flyout::computePosition();
    constexpr int kEdge = 4;
    constexpr int kShadow = 16;
    const QRect anchor = overlay::presentedRectInTopLevel(m_picker);
    // The card keeps inside the window's overlay surface, as every other flyout does. A plain window's
    // surface is the whole window; a window with a client-side frame leaves out the transparent margin
    // around its frame, which the card would otherwise cover, outside the window the user sees.
    const QRect surface = overlay::overlaySurfaceRect(window);
    const QSize card = size() - QSize(2 * kShadow, 2 * kShadow);
    const int offset = anchorOffset();

    // Like a flyout placed below, the card starts offset - 1 pixels past the anchor's last row.
    const int roomBelow = surface.bottom() + 1 - anchor.bottom();
    const int roomAbove = anchor.top() - surface.top();
    int y = anchor.bottom() + offset;
    if (roomBelow < offset + card.height() && roomBelow < roomAbove)
        y = anchor.top() - offset - card.height();
    y = qMax(surface.top() + kEdge,
        qMin(y, qMax(surface.top() + kEdge, surface.bottom() + 1 - card.height() - kEdge)));
    // The card aligned with the picker's leading edge.
    int x = m_picker && m_picker->isRightToLeft() ? anchor.right() + 1 - card.width() : anchor.left();
    x = qMax(surface.left() + kEdge,
        qMin(x, qMax(surface.left() + kEdge, surface.right() + 1 - card.width() - kEdge)));
    return QPoint(x - kShadow, y - kShadow);
}

bool CalendarDatePickerPopup::focusNextPrevChild(bool next)
{
    return overlay::detail::moveFocusWithin(this, next);
}

bool CalendarDatePickerPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_picker && isVisible()) {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        const QRect card = rect().adjusted(16, 16, -16, -16);
        if (m_picker->rect().contains(m_picker->mapFromGlobal(global))
            && !card.contains(mapFromGlobal(global)))
            m_picker->d_ptr->suppressNextToggle = true;
    }
    return Flyout::eventFilter(watched, event);
}

// ---- CalendarDatePicker -----------------------------------------------------------------------------

CalendarDatePicker::CalendarDatePicker(QWidget *parent)
    : Button(parent)
    , d_ptr(std::make_unique<CalendarDatePickerPrivate>(this))
{
    d_ptr->localeCache = QWidget::locale();
    d_ptr->firstDayOfWeek = d_ptr->localeCache.firstDayOfWeek();
    setObjectName(QStringLiteral("CalendarDatePicker"));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setVeloraStyle(Standard);
    setVeloraSize(StandardSize);
    setVeloraLayout(IconAfter);
    setIconGlyph(Typography::Icons::Calendar, 16, Typography::FontFamily::VeloraIcons);
    detail::ensureCalendarDatePickerAccessibility(this);
    d_ptr->applyMinimumWidth();
    d_ptr->refreshButtonText();
    connect(this, &QPushButton::clicked, this, [this] {
        if (std::exchange(d_ptr->suppressNextToggle, false))
            return;
        if (isCalendarOpen())
            closeCalendar();
        else
            openCalendar();
    });
}

CalendarDatePicker::~CalendarDatePicker()
{
    if (CalendarDatePickerPopup *popup = d_ptr->popup) {
        d_ptr->calendarOpen = false;
        popup->disconnect(this);
        popup->calendarView()->disconnect(this);
        d_ptr->popup = nullptr;
        popup->close();
        // The picker may be going from a slot of the popup's own close or of its calendar's
        // activation: the popup is still on the call stack, so it goes once control returns.
        popup->hide();
        if (popup->parent() == this)
            popup->setParent(nullptr);
        popup->deleteLater();
    }
}

QString CalendarDatePicker::placeholderText() const
{
    return d_ptr->placeholderText;
}

void CalendarDatePicker::setPlaceholderText(const QString &text)
{
    if (text == d_ptr->placeholderText)
        return;
    d_ptr->placeholderText = text;
    d_ptr->refreshButtonText();
    Q_EMIT placeholderTextChanged(text);
}

QDate CalendarDatePicker::date() const
{
    return d_ptr->date;
}

void CalendarDatePicker::setDate(QDate date)
{
    const QDate normalized = d_ptr->normalizeDateForRange(date);
    if (normalized == d_ptr->date)
        return;
    d_ptr->date = normalized;
    d_ptr->synchroniseCalendar();
    d_ptr->refreshButtonText();
    Q_EMIT dateChanged(normalized);
}

void CalendarDatePicker::clearDate()
{
    setDate(QDate());
}

QDate CalendarDatePicker::minDate() const
{
    return d_ptr->minDate;
}

void CalendarDatePicker::setMinDate(QDate date)
{
    setDateRange(date, d_ptr->maxDate);
}

QDate CalendarDatePicker::maxDate() const
{
    return d_ptr->maxDate;
}

void CalendarDatePicker::setMaxDate(QDate date)
{
    setDateRange(d_ptr->minDate, date);
}

void CalendarDatePicker::setDateRange(QDate minDate, QDate maxDate)
{
    if (!minDate.isValid())
        minDate = QDate();
    if (!maxDate.isValid())
        maxDate = QDate();
    if (minDate.isValid() && maxDate.isValid() && maxDate < minDate)
        maxDate = minDate;
    const bool minChanged = minDate != d_ptr->minDate;
    const bool maxChanged = maxDate != d_ptr->maxDate;
    if (!minChanged && !maxChanged)
        return;
    d_ptr->minDate = minDate;
    d_ptr->maxDate = maxDate;
    QPointer<CalendarDatePicker> self(this);
    const QDate clamped = d_ptr->normalizeDateForRange(d_ptr->date);
    if (clamped != d_ptr->date) {
        d_ptr->date = clamped;
        d_ptr->refreshButtonText();
        Q_EMIT dateChanged(clamped);
        if (!self)
            return;
    }
    d_ptr->synchroniseCalendar();
    if (minChanged)
        Q_EMIT minDateChanged(d_ptr->minDate);
    if (self && maxChanged)
        Q_EMIT maxDateChanged(d_ptr->maxDate);
}

QLocale CalendarDatePicker::locale() const
{
    return QWidget::locale();
}

void CalendarDatePicker::setLocale(const QLocale &locale)
{
    if (locale == QWidget::locale())
        return;
    QWidget::setLocale(locale);
}

QString CalendarDatePicker::displayFormat() const
{
    return d_ptr->displayFormat;
}

void CalendarDatePicker::setDisplayFormat(const QString &format)
{
    if (format == d_ptr->displayFormat)
        return;
    d_ptr->displayFormat = format;
    d_ptr->refreshButtonText();
    Q_EMIT displayFormatChanged(format);
}

Qt::DayOfWeek CalendarDatePicker::firstDayOfWeek() const
{
    return d_ptr->firstDayOfWeek;
}

void CalendarDatePicker::setFirstDayOfWeek(Qt::DayOfWeek day)
{
    d_ptr->firstDayFollowsLocale = false;
    const Qt::DayOfWeek value = validDayOfWeek(day) ? day : QWidget::locale().firstDayOfWeek();
    if (value == d_ptr->firstDayOfWeek)
        return;
    d_ptr->firstDayOfWeek = value;
    d_ptr->synchroniseCalendar();
    Q_EMIT firstDayOfWeekChanged(value);
}

void CalendarDatePicker::resetFirstDayOfWeek()
{
    d_ptr->firstDayFollowsLocale = true;
    const Qt::DayOfWeek value = QWidget::locale().firstDayOfWeek();
    if (value == d_ptr->firstDayOfWeek)
        return;
    d_ptr->firstDayOfWeek = value;
    d_ptr->synchroniseCalendar();
    Q_EMIT firstDayOfWeekChanged(value);
}

bool CalendarDatePicker::isCalendarOpen() const
{
    return d_ptr->popup ? d_ptr->calendarOpen : false;
}

bool CalendarDatePicker::isOpen() const
{
    return isCalendarOpen();
}

void CalendarDatePicker::setCalendarOpen(bool open)
{
    if (open)
        openCalendar();
    else
        closeCalendar();
}

QString CalendarDatePicker::displayText() const
{
    if (!d_ptr->date.isValid())
        return d_ptr->placeholderText;
    if (!d_ptr->displayFormat.isEmpty())
        return d_ptr->date.toString(d_ptr->displayFormat);
    return QWidget::locale().toString(d_ptr->date, QLocale::ShortFormat);
}

bool CalendarDatePicker::isDateSelectable(const QDate &date) const
{
    return date.isValid() && (!d_ptr->minDate.isValid() || date >= d_ptr->minDate)
        && (!d_ptr->maxDate.isValid() || date <= d_ptr->maxDate);
}

CalendarView *CalendarDatePicker::calendarView() const
{
    return d_ptr->calendar();
}

QDate CalendarDatePicker::visibleMonth() const
{
    if (CalendarView *view = d_ptr->calendar())
        return view->visibleMonth();
    return d_ptr->defaultVisibleMonth();
}

void CalendarDatePicker::openCalendar()
{
    if (!isEnabled())
        return;
    d_ptr->ensurePopup();
    CalendarDatePickerPopup *popup = d_ptr->popup;
    popup->setAnchor(this);
    // The calendar mirrors with its picker, whatever the direction of the window it is shown in.
    popup->setLayoutDirection(layoutDirection());
    popup->layoutCalendar();
    CalendarView *view = popup->calendarView();
    d_ptr->applyToCalendar(view);
    view->setVisibleMonth(d_ptr->defaultVisibleMonth());
    // Showing reports the open state, and a slot may delete the picker.
    const QPointer<CalendarDatePicker> self(this);
    if (popup->isOpen() || popup->isVisible()) {
        popup->reposition();
    } else {
        popup->showAt(this);
    }
    if (self && d_ptr->popup)
        view->setFocus(Qt::PopupFocusReason);
}

void CalendarDatePicker::closeCalendar()
{
    if (d_ptr->popup)
        d_ptr->popup->close();
}

QSize CalendarDatePicker::sizeHint() const
{
    QSize hint = Button::sizeHint();
    // Measured with the whole text, also while a narrow control shows it elided.
    const QString shown = text();
    const QString full = displayText();
    if (shown != full && !shown.isEmpty())
        hint.rwidth() += d_ptr->textAdvance(full) - d_ptr->textAdvance(shown);
    hint.setWidth(qMax(hint.width(), d_ptr->minimumWidth()));
    return hint;
}

QSize CalendarDatePicker::minimumSizeHint() const
{
    return sizeHint();
}

void CalendarDatePicker::onThemeUpdated()
{
    Button::onThemeUpdated();
    // The font scale may have changed with the tokens, and the spacing.
    d_ptr->applyMinimumWidth();
    d_ptr->showDisplayText();
    if (d_ptr->popup)
        d_ptr->popup->onThemeUpdated();
}

void CalendarDatePicker::keyPressEvent(QKeyEvent *event)
{
    if (isEnabled()) {
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            openCalendar();
            event->accept();
            return;
        case Qt::Key_Escape:
            if (isCalendarOpen()) {
                closeCalendar();
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    QPushButton::keyPressEvent(event);
}

void CalendarDatePicker::mouseReleaseEvent(QMouseEvent *event)
{
    QPointer<CalendarDatePicker> self(this);
    Button::mouseReleaseEvent(event);
    // A press that dismissed the calendar but ended off the control leaves no click to consume it.
    if (self)
        d_ptr->suppressNextToggle = false;
}

void CalendarDatePicker::resizeEvent(QResizeEvent *event)
{
    Button::resizeEvent(event);
    d_ptr->showDisplayText();
}

void CalendarDatePicker::showEvent(QShowEvent *event)
{
    Button::showEvent(event);
    d_ptr->showDisplayText();
}

void CalendarDatePicker::changeEvent(QEvent *event)
{
    Button::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        d_ptr->applyMinimumWidth();
        d_ptr->showDisplayText();
    } else if (event->type() == QEvent::LocaleChange) {
        const QLocale current = QWidget::locale();
        if (current == d_ptr->localeCache)
            return;
        d_ptr->localeCache = current;
        if (d_ptr->firstDayFollowsLocale && current.firstDayOfWeek() != d_ptr->firstDayOfWeek) {
            d_ptr->firstDayOfWeek = current.firstDayOfWeek();
            const QPointer<CalendarDatePicker> self(this);
            Q_EMIT firstDayOfWeekChanged(d_ptr->firstDayOfWeek);
            if (!self)
                return;
        }
        d_ptr->synchroniseCalendar();
        d_ptr->refreshButtonText();
        Q_EMIT localeChanged(current);
    } else if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        closeCalendar();
    } else if (event->type() == QEvent::LayoutDirectionChange && d_ptr->popup) {
        // An open calendar mirrors with its picker and moves to the picker's leading edge.
        d_ptr->popup->setLayoutDirection(layoutDirection());
        if (isCalendarOpen())
            d_ptr->popup->reposition();
    }
}

} // namespace velora::date_time
