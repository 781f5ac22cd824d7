"""Public methods that compute from an int argument: the extremes of int answer as the nearest ordinary
argument does, without overflowing (under the sanitizer build an overflow aborts the run)."""
import gc

import pytest
from PySide6.QtCore import QDate, Qt
from PySide6.QtGui import QStandardItem, QStandardItemModel

INT_MIN = -2147483648
INT_MAX = 2147483647
EXTREMES = [INT_MIN, -INT_MAX, -1, 0, INT_MAX]


def _control(zz, name, width=300, height=300):
    control = getattr(zz.velora, name)()
    control.resize(width, height)
    return control


@pytest.mark.parametrize("width", [INT_MIN, -1, 0])
def test_drop_zone_height_for_a_width_below_nothing_is_that_of_no_width(zzr, width):
    zone = _control(zzr, "FileDropZone")
    assert zone.heightForWidth(width) == zone.heightForWidth(0)
    assert zone.heightForWidth(INT_MAX) >= zone.minimumSizeHint().height()


# (method, the rectangle the grid of cells lies in)
CALENDAR_CELLS = [("cellRect", "gridRect"), ("contentCellRect", "contentRect")]


@pytest.mark.parametrize("method, area", CALENDAR_CELLS)
@pytest.mark.parametrize("far", [INT_MIN, -INT_MAX, INT_MAX])
def test_calendar_cells_far_outside_the_grid_lie_beyond_it(zzr, method, area, far):
    view = _control(zzr, "CalendarView")
    cell = getattr(view, method)
    grid = getattr(view, area)()
    ordinary = cell(1, 1)
    for rect, along in ((cell(far, 1), "top"), (cell(1, far), "left")):
        # Cells share the grid's remainder pixels: one may be a pixel larger than another.
        assert abs(rect.width() - ordinary.width()) <= 1 and abs(rect.height() - ordinary.height()) <= 1
        if far > 0:
            assert getattr(rect, along)() > getattr(grid, "bottom" if along == "top" else "right")()
        else:
            assert getattr(rect, along)() < getattr(grid, along)()
    # Rows do not change where a cell starts across, nor columns where it starts down.
    assert cell(far, 1).left() == ordinary.left()
    assert cell(1, far).top() == ordinary.top()


@pytest.mark.parametrize("year, start", [(-5, -12), (0, 0), (11, 0), (-12, -12), (INT_MAX, 2147483640),
                                         (INT_MIN, INT_MIN), (-INT_MAX, INT_MIN)])
def test_year_page_of_any_year_starts_at_or_before_it(zzr, year, start):
    assert zzr.velora.CalendarView.yearPageStart(year) == start


@pytest.mark.parametrize("direction", [Qt.LayoutDirection.LeftToRight, Qt.LayoutDirection.RightToLeft])
@pytest.mark.parametrize("far", [INT_MIN, -INT_MAX, INT_MAX])
def test_star_far_outside_the_row_lies_beyond_its_end(zzr, direction, far):
    rating = _control(zzr, "RatingControl", 200, 40)
    rating.setLayoutDirection(direction)
    first, last = rating.starRect(0), rating.starRect(rating.maxRating() - 1)
    star = rating.starRect(far)
    assert star.size() == first.size() and star.top() == first.top()
    # Later stars lie on the reading direction's far side, earlier ones before the first.
    ahead = (far > 0) == (direction == Qt.LayoutDirection.LeftToRight)
    if ahead:
        assert star.left() > max(first.left(), last.left())
    else:
        assert star.left() < min(first.left(), last.left())


@pytest.mark.parametrize("upside_down", [False, True])
@pytest.mark.parametrize("orientation", [Qt.Orientation.Horizontal, Qt.Orientation.Vertical])
def test_slider_position_far_off_the_track_is_its_end(zzr, orientation, upside_down):
    slider = _control(zzr, "Slider", 200, 200)
    slider.setOrientation(orientation)
    slider.setInvertedAppearance(upside_down)
    slider.setRange(0, 100)
    low = slider.pixelPosToRangeValue(-1000)
    high = slider.pixelPosToRangeValue(1000)
    assert {low, high} == {0, 100}
    assert slider.pixelPosToRangeValue(INT_MIN) == low
    assert slider.pixelPosToRangeValue(INT_MAX) == high


@pytest.mark.parametrize("delta", EXTREMES)
def test_date_shifted_by_any_count_wraps_its_field(zzr, delta):
    D = zzr.velora.DatePicker
    picker = D()
    start = QDate(2024, 5, 10)
    month = picker.shiftedDate(start, D.DateField.Month, delta)
    assert month == QDate(2024, (5 - 1 + delta) % 12 + 1, 10)
    day = picker.shiftedDate(start, D.DateField.Day, delta)
    assert day == QDate(2024, 5, (10 - 1 + delta) % 31 + 1)
    year = picker.shiftedDate(start, D.DateField.Year, delta)
    assert year == QDate(min(max(2024 + delta, 1), 9999), 5, 10)


def _rows(view):
    model = QStandardItemModel(view)
    for row in range(30):
        model.appendRow([QStandardItem(f"Row {row}"), QStandardItem(f"Cell {row}")])
    view.setModel(model)
    # A list's selected row shows a pill that the step carries along.
    if hasattr(view, "setSelectedIndex"):
        view.setSelectedIndex(3)


@pytest.mark.parametrize("name", ["GridView", "TreeView", "ListView", "DataGrid"])
@pytest.mark.parametrize("direction", [Qt.LayoutDirection.LeftToRight, Qt.LayoutDirection.RightToLeft])
@pytest.mark.parametrize("dx, dy", [(INT_MIN, 0), (0, INT_MIN)])
def test_view_scrolled_by_any_step_paints(zzr, qapp, name, direction, dx, dy):
    view = _control(zzr, name, 240, 200)
    view.setLayoutDirection(direction)
    _rows(view)
    view.show()
    qapp.processEvents()
    view.scrollContentsBy(dx, dy)
    qapp.processEvents()
    assert not view.viewport().grab().isNull()
    view.close()
    del view
    gc.collect()
