// Numbers of the main window's controls, timers and pictures that the engine
// names. They are the window's resource numbers; the engine only passes them
// to the window operations of CExchange.
#pragma once

namespace engine_id {

// Controls
inline constexpr int kReadoutBox = 1011;        // current values, search texts
inline constexpr int kVersionLabel = 1058;      // "КРОНТ ПО %d"
inline constexpr int kBuildDateLabel = 1128;    // parameter 80
inline constexpr int kStatusText = 1005;        // hidden; emptied when a job starts
inline constexpr int kNetAddressField = 1019;   // parameter 7
inline constexpr int kDeadZoneField = 1008;     // parameter 4, m3/h
inline constexpr int kIndicationTimeField = 1163;   // parameter 40
inline constexpr int kIndicationFilterField = 1167; // parameter 41
inline constexpr int kComparator2Field = 102;   // parameter 43, m3/h
inline constexpr int kComparator1Field = 1175;  // parameter 44, m3/h
inline constexpr int kStatusPicture = 1061;
inline constexpr int kLampFrame = 1140;
inline constexpr int kLamp2 = 1141;             // left lamp, OnActivity2
inline constexpr int kLamp1 = 1142;             // right lamp, OnActivity1

// Main-window timers
inline constexpr int kTimerStatusIdle = 2;      // 750 ms: back to picture 143
inline constexpr int kTimerControls = 4;        // 1 ms: UpdateControls(ControlsEnabled)
inline constexpr int kTimerActivity1 = 1082;    // 1 ms: light lamp 1
inline constexpr int kTimerActivity2 = 1083;    // 1 ms: light lamp 2
inline constexpr int kTimerLamp1Off = 1084;     // 50 ms
inline constexpr int kTimerLamp2Off = 1085;     // 50 ms

inline constexpr int kStatusIdlePeriodMs = 750;

// Status pictures (bitmap resources)
inline constexpr int kPictureWait = 139;
inline constexpr int kPictureOk = 140;
inline constexpr int kPictureError = 142;
inline constexpr int kPictureIdle = 143;

}  // namespace engine_id
