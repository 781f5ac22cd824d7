#pragma once

#include "basicinput/Button.h"
#include "core/VeloraElement.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QVariant>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QRegion>
#include <QtGui/QStaticText>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>

QT_BEGIN_NAMESPACE
class QKeyEvent;
class QPaintEvent;
class QVariantAnimation;
QT_END_NAMESPACE

namespace velora::dialogs_flyouts {
class Flyout;
}

/*
    The wheel machinery the date and the time picker share: the looping columns of their flyouts, the
    panel that lays the columns out above a confirm and cancel bar, the metrics both pickers follow and
    what of a picker's face the open wheels hide. Columns keep no value of their own; the concrete
    column answers from its flyout's pending value.
*/
namespace velora::date_time::detail {

/// Height of one wheel row: at least 40, else the font's line height plus 12.
int pickerRowHeight(const QFont &font);
/// Height of a picker's own face: at least 32, else the font's line height plus 12.
int pickerEntryHeight(const QFont &font);
/// Seven rows between the 24 px previous and next buttons.
int pickerColumnHeight(const QFont &font);
/// \a value wrapped cyclically into [minimum, maximum]; minimum for an empty range.
int wrappedPickerValue(qint64 value, int minimum, int maximum);
/// One horizontal flag out of \a requested (centre, then right, then left wins), else \a fallback.
Qt::Alignment normalizedPickerHorizontalAlignment(Qt::Alignment requested, Qt::Alignment fallback);
/// \a total split in proportion to \a weights (each at least 1); the last width takes what is left.
QList<int> distributedPickerWidths(const QList<int> &weights, int total);

/// Adjacent segments of \a face for fields of the \a preferred widths: proportional shares of at
/// least 32 px, the last one taking the rest. Empty for an empty face or no fields.
QList<QRect> pickerFaceSegments(const QRect &face, const QList<int> &preferred);

class PickerWheelPanel;

/*!
    The part of \a picker's rectangle that the opaque wheels of \a panel hide: the panel's flyout lies
    above the picker in the same window, shown and fully opaque. Empty when anything of that is unsure.
*/
QRegion pickerAreaUnderWheels(const QWidget *picker, const PickerWheelPanel *panel);

/*!
    Whether the paint \a event of \a picker goes into the window's backing store and lies wholly under
    the opaque wheels of its open flyout's \a panel, which the store paints over it: then nothing of it
    is seen and the picker need not paint, not even set up a painter. False when unsure.
*/
bool pickerPaintHiddenByWheels(
    const QWidget *picker, const QPaintEvent *event, const PickerWheelPanel *panel);

/*!
    Clips \a painter, which paints \a picker for the \a exposed region, to what the wheels of its open
    flyout's \a panel leave to be seen, when it paints into the window's backing store; a rendering
    elsewhere (a grab, a snapshot) paints everything. False when nothing of \a exposed remains.
*/
bool clipToPickerFaceShown(
    QPainter &painter, const QWidget *picker, const QRegion &exposed, const PickerWheelPanel *panel);

/// What lies under a point of a column: part 0 none, 1 previous button, 2 next button, 3 a row.
struct PickerWheelHit
{
    int part = 0;
    int offset = 0;

    bool operator==(const PickerWheelHit &) const = default;
};

/// How the picker accessibility reads and changes the value of one wheel column.
class PickerColumnAccessibilityHost
{
public:
    virtual ~PickerColumnAccessibilityHost() = default;
    virtual QWidget *pickerColumnWidget() = 0;
    virtual QString pickerColumnName() const = 0;
    virtual QString pickerColumnValueText() const = 0;
    virtual QVariant pickerColumnCurrentValue() const = 0;
    virtual QVariant pickerColumnMinimumValue() const = 0;
    virtual QVariant pickerColumnMaximumValue() const = 0;
    virtual QVariant pickerColumnStepSize() const = 0;
    virtual bool pickerColumnCanShift(int delta) const = 0;
    virtual void pickerColumnShift(int delta) = 0;
    virtual void pickerColumnSetValue(const QVariant &value) = 0;
};

/*!
    One looping wheel of a picker flyout: seven rows around the selected middle row, with previous and
    next buttons that fade in while the pointer is over the column. Wheel, key and click input become
    requests to shift the value; one wheel event moves at most one row.
*/
class PickerWheelColumn : public QWidget, public VeloraElement, public PickerColumnAccessibilityHost
{
public:
    PickerWheelColumn(int widthHint, QWidget *parent);
    ~PickerWheelColumn() override;

    int widthHint() const { return m_widthHint; }
    void setWidthHint(int widthHint);
    QSize sizeHint() const override;

    QRect previousButtonRect() const;
    QRect nextButtonRect() const;
    QRect rowRect(int row) const;
    PickerWheelHit hitTest(const QPoint &pos) const;
    PickerWheelHit hoverHit() const { return m_hoverHit; }
    double navButtonOpacity() const { return m_navOpacity; }

    void resetWheelState();
    void setColumnHovered(bool hovered);
    void refreshProperties();
    /// Schedules a repaint when the rows would show other texts or states than they did when last
    /// painted; a step of one wheel leaves the rows of the others as they were.
    void updateRows();
    /// Repaints the whole column, its rows computed afresh.
    void updateAll();

    QWidget *pickerColumnWidget() override;
    bool pickerColumnCanShift(int delta) const override;
    void pickerColumnShift(int delta) override;
    void onThemeUpdated() override;

    virtual bool canShiftBy(int delta) const = 0;
    virtual void shiftBy(int delta) = 0;
    virtual void commitPickerValue() = 0;
    virtual void cancelPickerValue() = 0;
    virtual QString displayTextForOffset(int offset) const = 0;
    virtual bool isRowSelectable(int offset) const = 0;
    virtual bool isRowTextEnabled(int offset) const = 0;
    virtual Qt::Alignment columnTextAlignment() const = 0;
    virtual bool isFirstVisibleColumn() const = 0;
    virtual bool isLastVisibleColumn() const = 0;
    virtual int visibleItemCountProperty() const;
    virtual bool refreshPropertiesOnFocus() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    /// Whether the selected band ends with rounded corners at the column's left or right edge: the
    /// panel-wide band rounds at the first and the last wheel, which trade sides right to left.
    bool roundsLeftEdge() const;
    bool roundsRightEdge() const;

    /// What the seven rows show for the pending value, top to bottom, and whether the buttons can shift.
    struct RowContent
    {
        std::array<QString, 7> texts;
        std::array<bool, 7> selectable {};
        std::array<bool, 7> textEnabled {};
        bool canPrevious = false;
        bool canNext = false;

        bool operator==(const RowContent &) const = default;
    };

    /// A row text elided to a width and laid out, with where its ink reaches relative to its top-left.
    struct RowText
    {
        QStaticText text;
        QRectF ink;
    };

    /// Where and how one row is painted.
    struct RowPaint
    {
        int offset = 0;
        QRect row;
        QRect textRect;
        QRectF band;
        bool hoverFill = false;
        QColor pen;
        bool textEnabled = false;
        bool hasText = false;
        RowText text;
        QPointF textPos;
    };

    /// Everything but the rows' content, the hover and the buttons' opacity that decides a column's
    /// pixels when it is copied at a device scale.
    struct FrameStyle
    {
        QString fontKey;
        Qt::Alignment alignment;
        bool first = false;
        bool last = false;
        std::array<QColor, 9> colors;
        qreal radius = 0;
        QPainter::RenderHints hints;
        QSize size;
        int rowHeight = 0;
        double scale = 0;
        QPoint dpi;

        bool operator==(const FrameStyle &) const = default;
    };

    /// What a kept frame of the whole column shows.
    struct FrameKey
    {
        RowContent content;
        PickerWheelHit hover;
        double navOpacity = 0;
        FrameStyle style;

        bool operator==(const FrameKey &) const = default;
    };

    RowContent rowContent() const;
    FrameStyle frameStyle(const QPainter &painter, double scale) const;
    bool paintKeptFrame(QPainter &painter, const RowContent &content);
    void dropKeptFrame();
    void paintColumn(QPainter &painter, const RowContent &content) const;
    RowText rowText(const QString &text, int width) const;
    const QString &fontCacheKey() const;
    void updatePaintOpacity();
    void paintNavigationButton(
        QPainter &painter, const QRect &rect, int part, bool canShift, const QString &glyph) const;
    void paintRow(QPainter &painter, const RowPaint &row) const;
    bool paintCachedRow(QPainter &painter, const RowPaint &row, const QString &styleKey, const QColor &layer,
        QPoint dpi) const;

    int m_widthHint = 48;
    PickerWheelHit m_hoverHit;
    bool m_columnHovered = false;
    double m_navOpacity = 0.0;
    double m_navTargetOpacity = 0.0;
    QVariantAnimation *m_opacityAnimation = nullptr;
    int m_fadeDuration = 150;
    double m_wheelAccumulator = 0.0;
    int m_lastWheelDirection = 0;
    std::optional<qint64> m_lastWheelTime;
    std::optional<RowContent> m_paintedRows;
    // The rows updateRows() found for the pending value, kept for the repaint it asks for so that a step
    // computes them once. Dropped by everything else that may change what the rows show.
    std::optional<RowContent> m_preparedRows;
    // Row texts elided to a width and laid out once: shaping them is most of a repaint, and a step brings
    // one new text into view. Keyed by width and text; emptied when the font or direction changes.
    mutable QHash<std::pair<int, QString>, RowText> m_rowTexts;
    mutable QString m_fontCacheKey;
    // The shared cache's key prefix of this column's rows, and what it was built from.
    mutable std::optional<FrameStyle> m_rowStyle;
    mutable QString m_rowStyleKey;
    // The column's last frame and what it shows.
    std::optional<FrameKey> m_frameKey;
    QPixmap m_frame;
};

/// The wheels of a picker flyout side by side with 1 px dividers, and a confirm and cancel bar below.
class PickerWheelPanel : public QWidget, public VeloraElement
{
public:
    PickerWheelPanel(const QString &objectName, int minimumWidth, QWidget *parent);
    ~PickerWheelPanel() override;

    void initializeActions(const QString &confirmObjectName, const QString &cancelObjectName,
        std::function<void()> onConfirm, std::function<void()> onCancel);
    void setActionAccessibleNames(const QString &confirmName, const QString &cancelName);
    void setColumns(const QList<PickerWheelColumn *> &columns);
    void configureColumns(const QFont &font, const QList<bool> &visible, const QList<int> &widths);

    QList<PickerWheelColumn *> columns() const;
    QList<PickerWheelColumn *> visibleColumns() const;
    PickerWheelColumn *firstVisibleColumn() const;
    basicinput::Button *confirmButton() const { return m_confirmButton; }
    basicinput::Button *cancelButton() const { return m_cancelButton; }

    QList<int> columnWidths() const;
    void layoutContent();
    void updateColumns();
    /// After a change of the pending value: repaints the columns whose rows show something else now.
    void updateChangedColumns();
    int selectedRowCenterY() const;
    QSize sizeHint() const override;

    void onThemeUpdated() override;
    /// Re-applies the theme to the panel, its columns and its action buttons.
    void refreshTheme();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_minimumWidth = 0;
    QList<QPointer<PickerWheelColumn>> m_columns;
    QPointer<basicinput::Button> m_confirmButton;
    QPointer<basicinput::Button> m_cancelButton;
};

} // namespace velora::date_time::detail
