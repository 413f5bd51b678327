/*
 * Holds the event names as compile-time string constants, so that callers share one spelling.
 * GameButton picks five of them by the name of the clicked object and passes the text to
 * SDKManager. Nothing here has state or needs to be created.
 */
#pragma once
// Names of the custom analytics events sent to the channel SDK.
namespace skylane {

// Each constant's text equals its identifier, so renaming one without the other breaks that match,
// and changing a text changes the event name that is sent.
struct CustomeEventName {
    // Written with a small "show", unlike the two names after it; the case is part of the text.
    static constexpr const char* MainUI_show = "MainUI_show";
    static constexpr const char* FailureUI_Show = "FailureUI_Show";
    static constexpr const char* WinUI_Show = "WinUI_Show";
    static constexpr const char* MainUI_Start_Click = "MainUI_Start_Click";
    static constexpr const char* MainUI_GameSel_Click = "MainUI_GameSel_Click";
    static constexpr const char* promote_Vclick = "promote_Vclick";
    static constexpr const char* video_promote_Vclick = "video_promote_Vclick";
    // The numbers are not continuous: 1, then 3 to 30 in steps of 3, then 35 to 60 in steps of 5.
    // A name built from a number in between has no constant here.
    static constexpr const char* Achievement_mission1 = "Achievement_mission1";
    static constexpr const char* Achievement_mission3 = "Achievement_mission3";
    static constexpr const char* Achievement_mission6 = "Achievement_mission6";
    static constexpr const char* Achievement_mission9 = "Achievement_mission9";
    static constexpr const char* Achievement_mission12 = "Achievement_mission12";
    static constexpr const char* Achievement_mission15 = "Achievement_mission15";
    static constexpr const char* Achievement_mission18 = "Achievement_mission18";
    static constexpr const char* Achievement_mission21 = "Achievement_mission21";
    static constexpr const char* Achievement_mission24 = "Achievement_mission24";
    static constexpr const char* Achievement_mission27 = "Achievement_mission27";
    static constexpr const char* Achievement_mission30 = "Achievement_mission30";
    static constexpr const char* Achievement_mission35 = "Achievement_mission35";
    static constexpr const char* Achievement_mission40 = "Achievement_mission40";
    static constexpr const char* Achievement_mission45 = "Achievement_mission45";
    static constexpr const char* Achievement_mission50 = "Achievement_mission50";
    static constexpr const char* Achievement_mission55 = "Achievement_mission55";
    static constexpr const char* Achievement_mission60 = "Achievement_mission60";
};

}  // namespace skylane
