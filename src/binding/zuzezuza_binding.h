#pragma once

// Everything the Python module binds. The generator parses this header; wrappers include it.

#include "core/Logging.h"
#include "core/Typography.h"

#include "core/FontIcon.h"
#include "core/WidgetOwnership.h"

#include "basicinput/Button.h"
#include "basicinput/CompoundButton.h"
#include "basicinput/DropDownButton.h"
#include "basicinput/HyperlinkButton.h"
#include "basicinput/RepeatButton.h"
#include "basicinput/SplitButton.h"
#include "basicinput/ToggleButton.h"
#include "basicinput/ToggleSplitButton.h"

#include "basicinput/CheckBox.h"
#include "basicinput/RadioButton.h"
#include "basicinput/RatingControl.h"
#include "basicinput/ToggleSwitch.h"

#include "basicinput/Slider.h"
#include "status_info/Avatar.h"
#include "status_info/InfoBadge.h"
#include "status_info/ProgressBar.h"
#include "status_info/ProgressRing.h"
#include "basicinput/FileDropZone.h"
#include "basicinput/ComboBox.h"
#include "basicinput/MultiSelectComboBox.h"
#include "basicinput/ColorPicker.h"
#include "status_info/InfoBar.h"
#include "status_info/Shimmer.h"
#include "status_info/SplashScreen.h"
#include "status_info/ToolTip.h"
#include "status_info/Toast.h"
#include "layout/Card.h"
#include "layout/Divider.h"
#include "layout/Field.h"
#include "layout/ParticleBackdrop.h"
#include "layout/Expander.h"
#include "layout/Accordion.h"
#include "menus_toolbars/CommandBar.h"
#include "menus_toolbars/VeloraMenu.h"
#include "menus_toolbars/VeloraMenuBar.h"
#include "menus_toolbars/VeloraMenuItem.h"
#include "menus_toolbars/CommandBarFlyout.h"
#include "textfields/EditingCommandRouter.h"
#include "textfields/Label.h"
#include "textfields/LineEdit.h"
#include "textfields/NumberBox.h"
#include "textfields/PasswordBox.h"
#include "textfields/TextEdit.h"
#include "textfields/AutoSuggestBox.h"

#include "collections/StackView.h"

#include "dialogs_flyouts/CoachMark.h"
#include "dialogs_flyouts/ContentDialog.h"
#include "dialogs_flyouts/Dialog.h"
#include "dialogs_flyouts/Flyout.h"
#include "dialogs_flyouts/Popup.h"
#include "dialogs_flyouts/TeachingTip.h"

#include "scrolling/AnnotatedScrollBar.h"
#include "scrolling/PipsPager.h"
#include "scrolling/ScrollBar.h"
#include "scrolling/ScrollView.h"
#include "windowing/BackdropState.h"
#include "windowing/TitleBar.h"
#include "windowing/Window.h"
#include "collections/SplitView.h"
#include "collections/ListView.h"
#include "collections/DrawerView.h"
#include "collections/FlipView.h"
#include "navigation/Breadcrumb.h"
#include "navigation/SelectorBar.h"
#include "navigation/SelectorBarItem.h"
#include "navigation/NavigationView.h"
#include "navigation/StackContentHost.h"
#include "navigation/TabView.h"
#include "navigation/TabViewItem.h"
#include "navigation/Stepper.h"
#include "navigation/Pivot.h"
#include "navigation/PivotItem.h"
#include "date_time/CalendarDatePicker.h"
#include "date_time/CalendarView.h"
#include "date_time/DatePicker.h"
#include "date_time/TimePicker.h"
#include "charts/ChartData.h"
#include "charts/ChartModel.h"
#include "charts/ChartView.h"
#include "charts/LineChart.h"
#include "charts/AreaChart.h"
#include "charts/BarChart.h"
#include "charts/HorizontalBarChart.h"
#include "charts/PieChart.h"
#include "charts/DonutChart.h"
#include "charts/ScatterChart.h"
#include "charts/Sparkline.h"
#include "collections/Timeline.h"
#include "collections/TreeView.h"
#include "collections/FileListView.h"
#include "collections/GridView.h"
#include "collections/FlowView.h"
#include "collections/DataGrid.h"

#include "spatial/ParticleLayer.h"
#include "spatial/SpatialRuntime.h"
#include "spatial/SpatialTextureHost.h"
#include "spatial/SpatialItem.h"
#include "spatial/SpatialView.h"

#include "BindingFunctions.h"
#include "BindingApi.h"

/*!
    Every control class, value type and enumeration of the library. Controls are Qt widgets that paint
    themselves from the design tokens of the current theme (see setTheme() and accentColor() of the
    module), animate under the motion policy and publish their state to assistive technology. Each can
    be subclassed in Python; help() on a class lists its properties and signals.
*/
namespace velora {
// Classes of the windowing namespace keep their namespace in Python; the namespace itself is declared
// here so that it exists in the module before its first class does.
namespace windowing {
}
} // namespace velora
