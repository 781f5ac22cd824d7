#pragma once

namespace velora::status_info {
class InfoBadge;
}

namespace velora::status_info::detail {

/// Installs the info badge's accessibility factory once per process; called by every badge constructor.
void ensureInfoBadgeAccessibilityFactory();

/// The badge's value (or none), then its name, then a visible-data change of its parent.
void notifyInfoBadgeValueChanged(InfoBadge *badge);

/// An object-reorder event for the badge's parent, when it has one.
void notifyInfoBadgeParentReordered(InfoBadge *badge);

} // namespace velora::status_info::detail
