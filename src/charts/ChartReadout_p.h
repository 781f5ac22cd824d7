#pragma once

#include "dialogs_flyouts/Popup.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QRegion>

namespace velora::textfields {
class Label;
} // namespace velora::textfields

namespace velora::charts::detail {

/// One line of the read-out: a swatch, a name and a value.
struct ReadoutRow
{
    QString name; ///< series name, or "Share" / "Mean"
    QString value; ///< formatted value with the value suffix, or a percentage
    QColor color; ///< swatch colour
    bool current = false; ///< belongs to the targeted series or shape; drawn emphasised
};

/*!
    The card that follows the chart cursor with the values at it. The chart view owns one, creates it on
    first need and closes it whenever its cursor goes away. The pointer passes through it to the chart,
    it never takes focus, does not fade and closes only when told to or when the window showing the
    chart is deactivated.
*/
class ChartReadout : public dialogs_flyouts::Popup
{
    Q_OBJECT

public:
    /// One row slot; slots are reused from one present() to the next and never removed.
    struct Row
    {
        textfields::Label *swatch = nullptr;
        textfields::Label *name = nullptr;
        textfields::Label *value = nullptr;
        QColor color; ///< colour of the swatch pixmap now shown; invalid until the first one
        double devicePixelRatio = 0.0; ///< ratio the swatch pixmap was drawn for; 0 until then
    };

    explicit ChartReadout(QWidget *owner);
    ~ChartReadout() override;

    /// Fills, sizes and places the card next to @p anchor (in the owner's pixels) and opens it; closes
    /// it when the owner is gone or there are no rows. The card keeps off the areas of @p avoid (in the
    /// owner's pixels), the first before all others, then the next and so on, as far as one of its
    /// other places beside the anchor, beside, above or below those areas, or in a corner of the owner
    /// allows it. Right to left (the owner's direction) the card and its place are mirrored: the
    /// swatches lead, the values trail and it opens on the anchor's leading side.
    void present(const QString &title, const QList<ReadoutRow> &rows, const QPointF &anchor,
        const QList<QRegion> &avoid = {});

    bool eventFilter(QObject *watched, QEvent *event) override;

    const textfields::Label *titleLabel() const { return m_titleLabel; }
    const textfields::Label *moreLabel() const { return m_moreLabel; }
    const QList<Row> &rows() const { return m_rows; }

private:
    textfields::Label *makeLabel();

    QPointer<QWidget> m_owner;
    textfields::Label *m_titleLabel = nullptr;
    textfields::Label *m_moreLabel = nullptr;
    QList<Row> m_rows;

    Q_DISABLE_COPY_MOVE(ChartReadout)
};

/// The width a label's text needs on one line per line feed: the widest line plus 2.
int naturalWidth(const textfields::Label *label);

} // namespace velora::charts::detail
