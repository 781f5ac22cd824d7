# The wrapper files the generator writes for the type system. check_wrappers.py compares this list
# with what was generated, so a class added to the type system and forgotten here fails the build
# with a clear message instead of a link error.
set(ZUZEZUZA_WRAPPERS
    _zuzezuza_module_wrapper
    velora_wrapper
    velora_windowing_wrapper
    velora_fonticon_wrapper
    velora_basicinput_checkbox_wrapper
    velora_basicinput_radiobutton_wrapper
    velora_basicinput_ratingcontrol_wrapper
    velora_basicinput_toggleswitch_wrapper
    velora_basicinput_slider_wrapper
    velora_status_info_tooltip_wrapper
    velora_binding_velorawidget_wrapper
    typography_wrapper
    velora_binding_stategroup_wrapper
    velora_binding_anchorspec_wrapper
    velora_binding_anchorlayout_wrapper
    velora_basicinput_button_wrapper
    velora_basicinput_compoundbutton_wrapper
    velora_basicinput_togglebutton_wrapper
    velora_basicinput_repeatbutton_wrapper
    velora_basicinput_hyperlinkbutton_wrapper
    velora_basicinput_dropdownbutton_wrapper
    velora_basicinput_splitbutton_wrapper
    velora_basicinput_togglesplitbutton_wrapper
    velora_dialogs_flyouts_popup_wrapper
    velora_dialogs_flyouts_flyout_wrapper
    velora_dialogs_flyouts_teachingtip_wrapper
    velora_menus_toolbars_veloramenu_wrapper
    velora_menus_toolbars_veloramenuitem_wrapper
    velora_menus_toolbars_veloramenubar_wrapper
    velora_textfields_label_wrapper
    velora_textfields_lineedit_wrapper
    velora_textfields_passwordbox_wrapper
)
