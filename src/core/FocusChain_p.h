#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace velora::detail {

/*!
    The widget that Tab (\a next) or Shift+Tab moves the keyboard focus to from \a from, much as Qt's
    own walk finds it: the next widget of the window's focus chain that takes focus by Tab, is enabled
    and shown and has no focus proxy (the proxy is met in the chain itself). Widgets for which \a skip
    answers true are passed over. Null when the walk comes back to \a from without finding one.

    For controls that must hand the focus on past something Qt's own walk would stop at: the content a
    splash covers, a drop-down's list that is closing.
*/
QWidget *tabStopFrom(QWidget *from, bool next, const std::function<bool(const QWidget *)> &skip = {});

} // namespace velora::detail
