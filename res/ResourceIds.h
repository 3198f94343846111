// Resource numbers and control IDs. Windows refer to templates, pictures and
// controls only through these names; the numbers themselves are fixed (the
// meter's service tools and the help file refer to them too). Plain
// constants without Qt: the engine names the main window's controls, timers
// and pictures through this header too.
#pragma once

namespace res {

// Controls without an ID (labels, frames, group boxes, etched lines).
inline constexpr int IDC_STATIC = -1;

// Standard button IDs and commands.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int ID_HELP = 57670;    // the main window's "HELP" button
inline constexpr int IDM_ABOUTBOX = 16;  // system menu command of the About box

// Dialog templates.
inline constexpr int IDD_ABOUT = 100;
inline constexpr int IDD_CHANNEL = 105;
inline constexpr int IDD_DEVICE_EDIT = 106;
inline constexpr int IDD_NODE_EDIT = 107;
inline constexpr int IDD_NODE_BASE = 108;
inline constexpr int IDD_REMOTE_MODEM = 109;
inline constexpr int IDD_AGREEMENT = 110;
inline constexpr int IDD_OUTPUT_MODES = 146;
inline constexpr int IDD_INDICATION = 149;
inline constexpr int IDD_PASSWORD = 153;
inline constexpr int IDD_MAIN = 154;
inline constexpr int IDD_CALIB_COEFF = 162;

// Menu of the main window and its commands.
inline constexpr int IDR_MAIN_MENU = 163;
inline constexpr int ID_BREAK_CONNECTION = 32776;
inline constexpr int ID_NODE_BASE = 32778;
inline constexpr int ID_CHANNEL_SETTINGS = 32779;
inline constexpr int ID_STOP_PROCESS = 32783;
inline constexpr int ID_REMOTE_MODEM = 32785;
inline constexpr int ID_AGREEMENT = 32791;
inline constexpr int ID_APP_ABOUT =
    57664;  // "About TALVIK..." of the "?" menu: the About box, as IDM_ABOUTBOX
inline constexpr int ID_EXCHANGE_LOG = 32800;  // modeless windows of the program's own
inline constexpr int ID_FLOW_TREND = 32801;
inline constexpr int ID_SAVE_SET = 32802;  // "Наборы настроек" and the journal of writes
inline constexpr int ID_COMPARE_SET = 32803;
inline constexpr int ID_APPLY_SET = 32804;
inline constexpr int ID_WRITE_JOURNAL = 32805;

// Strings.
inline constexpr int IDS_ABOUTBOX = 101;  // "&About TALVIK..."

// Icons (each in 16 x 16 and 32 x 32).
inline constexpr int IDI_MAIN = 128;       // program icon
inline constexpr int IDI_LAMP_LIT = 131;   // activity lamp, lit
inline constexpr int IDI_LAMP_DARK = 146;  // activity lamp, dark

// Bitmaps. 131 and 146 are bitmaps here and icons above: different kinds.
inline constexpr int IDB_TREE_ROOT = 131;  // 16 x 15, white is transparent
inline constexpr int IDB_TREE_ROOT_SEL = 132;
inline constexpr int IDB_TREE_NODE = 133;
inline constexpr int IDB_TREE_NODE_SEL = 146;
inline constexpr int IDB_TREE_DEVICE = 144;
inline constexpr int IDB_TREE_DEVICE_SEL = 145;
inline constexpr int IDB_WRITE_NORMAL = 134;  // 26 x 20 write button faces
inline constexpr int IDB_WRITE_PRESSED = 135;
inline constexpr int IDB_WRITE_DISABLED = 136;
inline constexpr int IDB_WRITE_FOCUSED = 137;
inline constexpr int IDB_STATUS_WAIT = 139;  // 74 x 32 status pictures
inline constexpr int IDB_STATUS_OK = 140;
inline constexpr int IDB_STATUS_ERROR = 142;
inline constexpr int IDB_STATUS_IDLE = 143;

// Text resources (bytes as stored: Windows-1251, CR LF).
inline constexpr int IDT_AGREEMENT = 168;  // custom type "ID_LICENCE_FILE"

// Main window (IDD_MAIN).
namespace maindlg {
inline constexpr int IDC_READOUT = 1011;
inline constexpr int IDC_VERSION_LABEL = 1058;
inline constexpr int IDC_BUILD_DATE = 1128;
inline constexpr int IDC_LAMP_FRAME = 1140;
inline constexpr int IDC_LAMP2 = 1141;  // left lamp: activity lamp 2
inline constexpr int IDC_LAMP1 = 1142;  // right lamp: activity lamp 1
inline constexpr int IDC_STATUS_PICTURE = 1061;
inline constexpr int IDC_NET_ADDRESS_LABEL = 1050;
inline constexpr int IDC_NET_ADDRESS = 1019;
inline constexpr int IDC_WRITE_NET_ADDRESS = 1023;
inline constexpr int IDC_DEAD_ZONE_LABEL = 1054;
inline constexpr int IDC_DEAD_ZONE = 1008;
inline constexpr int IDC_WRITE_DEAD_ZONE = 1015;
inline constexpr int IDC_PULSE_WEIGHT_LABEL = 1052;
inline constexpr int IDC_PULSE_WEIGHT = 1002;
inline constexpr int IDC_DIAMETER_LABEL = 1053;
inline constexpr int IDC_DIAMETER = 1004;
inline constexpr int IDC_DISPLAY_TIME_LABEL = 1164;
inline constexpr int IDC_DISPLAY_TIME = 1163;
inline constexpr int IDC_WRITE_DISPLAY_TIME = 1165;
inline constexpr int IDC_DISPLAY_FILTER_LABEL = 1168;
inline constexpr int IDC_DISPLAY_FILTER = 1167;
inline constexpr int IDC_WRITE_DISPLAY_FILTER = 1169;
inline constexpr int IDC_INDICATION = 1101;    // "Состав индикации"
inline constexpr int IDC_OUTPUT_MODES = 1095;  // "Использование"
inline constexpr int IDC_COMPARATOR1_LABEL = 1176;
inline constexpr int IDC_COMPARATOR1 = 1175;
inline constexpr int IDC_WRITE_COMPARATOR1 = 1177;
inline constexpr int IDC_COMPARATOR2_LABEL = 1172;
inline constexpr int IDC_COMPARATOR2 = 102;
inline constexpr int IDC_WRITE_COMPARATOR2 = 1173;
inline constexpr int IDC_TOTAL_PLUS_LABEL = 1075;
inline constexpr int IDC_TOTAL_PLUS = 1031;
inline constexpr int IDC_TOTAL_MINUS_LABEL = 1076;
inline constexpr int IDC_TOTAL_MINUS = 1033;
inline constexpr int IDC_TOTAL_LABEL = 1084;
inline constexpr int IDC_TOTAL = 1083;
inline constexpr int IDC_UNITS_LABEL = 1185;
inline constexpr int IDC_UNITS = 1104;
inline constexpr int IDC_RUNNING_TIME_LABEL = 1088;
inline constexpr int IDC_RUNNING_TIME = 1087;
inline constexpr int IDC_SAVE_REPORT = 1081;  // "Сохранить как..."
inline constexpr int IDC_POLL_CURRENT = 1102;
inline constexpr int IDC_PASSWORD = 1006;
inline constexpr int IDC_UPPER_LIMIT_LABEL = 1097;
inline constexpr int IDC_UPPER_LIMIT = 1089;
inline constexpr int IDC_WRITE_UPPER_LIMIT = 1090;  // hidden, nothing writes the limit
inline constexpr int IDC_LOWER_LIMIT_LABEL = 1093;
inline constexpr int IDC_LOWER_LIMIT = 1092;
inline constexpr int IDC_WRITE_LOWER_LIMIT = 1094;  // hidden, nothing writes the limit
inline constexpr int IDC_CALIB_COEFF = 1133;
inline constexpr int IDC_CLOSE = IDCANCEL;    // "Закрыть"
inline constexpr int IDC_STATUS_TEXT = 1005;  // hidden status text of the engine

// Main-window timers; the engine starts 2, 4, 1082 and 1083.
inline constexpr int ID_TIMER_TICK = 1;          // 500 ms, keeps the modal loop turning
inline constexpr int ID_TIMER_STATUS_IDLE = 2;   // back to the idle status picture
inline constexpr int ID_TIMER_CONTROLS = 4;      // UpdateControls(ControlsEnabled)
inline constexpr int ID_TIMER_ACTIVITY1 = 1082;  // light lamp 1
inline constexpr int ID_TIMER_ACTIVITY2 = 1083;  // light lamp 2
inline constexpr int ID_TIMER_LAMP1_OFF = 1084;
inline constexpr int ID_TIMER_LAMP2_OFF = 1085;
// The search progress held back by the readout period (the window calls
// the engine's ShowOwedSearchProgress on it).
inline constexpr int ID_TIMER_SEARCH_PROGRESS = 1086;
}  // namespace maindlg

// Output usage modes (IDD_OUTPUT_MODES).
namespace outmodes {
inline constexpr int IDC_F1_LABEL = 1096;
inline constexpr int IDC_F1_MODE = 1086;
inline constexpr int IDC_F2_LABEL = 1097;
inline constexpr int IDC_F2_MODE = 1087;
inline constexpr int IDC_READ = 1088;
inline constexpr int IDC_WRITE = 1099;
inline constexpr int IDC_CLOSE = IDOK;
}  // namespace outmodes

// Indication composition (IDD_INDICATION).
namespace indication {
inline constexpr int IDC_LIST = 1081;
inline constexpr int IDC_READ = 1088;
inline constexpr int IDC_WRITE = 1099;
inline constexpr int IDC_CLOSE = IDOK;
}  // namespace indication

// Calibration coefficients (IDD_CALIB_COEFF).
namespace calib {
inline constexpr int IDC_CODE1 = 1134;
inline constexpr int IDC_FLOW1 = 1135;
inline constexpr int IDC_CODE2 = 1136;
inline constexpr int IDC_FLOW2 = 1137;
inline constexpr int IDC_CODE1_LABEL = 1211;  // "U1" and so on, beside their fields
inline constexpr int IDC_FLOW1_LABEL = 1212;
inline constexpr int IDC_CODE2_LABEL = 1213;
inline constexpr int IDC_FLOW2_LABEL = 1214;
inline constexpr int IDC_READ = 1088;
inline constexpr int IDC_CLOSE = IDOK;
}  // namespace calib

// Password entry (IDD_PASSWORD).
namespace password {
inline constexpr int IDC_PASSWORD = 1125;
}  // namespace password

// Node base window (IDD_NODE_BASE).
namespace nodebase {
inline constexpr int IDC_TREE = 1000;
inline constexpr int IDC_ADD = 1002;
inline constexpr int IDC_EDIT = 1003;
inline constexpr int IDC_DELETE = 1004;
inline constexpr int IDC_SAVE_BASE = 1006;  // "Сохранить": the base without connecting
inline constexpr int IDC_INFO = 1029;
}  // namespace nodebase

// Node editor (IDD_NODE_EDIT).
namespace nodeedit {
inline constexpr int IDC_NAME = 1075;
inline constexpr int IDC_CONNECTION_TYPE = 1001;
inline constexpr int IDC_PHONE = 1076;
inline constexpr int IDC_NOTE = 1077;
inline constexpr int IDC_HINT = 1210;  // what the last edit's rules took out
}  // namespace nodeedit

// Device editor (IDD_DEVICE_EDIT).
namespace deviceedit {
inline constexpr int IDC_NAME = 1005;
inline constexpr int IDC_NET_NUMBER = 1078;
inline constexpr int IDC_NOTE = 1077;
inline constexpr int IDC_IP_PORT = 1043;
inline constexpr int IDC_IP_ADDRESS = 1042;
inline constexpr int IDC_HINT = 1210;  // what the last edit's rules took out
}  // namespace deviceedit

// Channel settings (IDD_CHANNEL).
namespace channel {
inline constexpr int IDC_PORT = 1004;
inline constexpr int IDC_SPEED = 1139;
inline constexpr int IDC_ATTEMPTS = 1030;
inline constexpr int IDC_ATTEMPTS_LABEL = 1031;
inline constexpr int IDC_PAUSE = 1023;
inline constexpr int IDC_PAUSE_LABEL = 1033;
inline constexpr int IDC_INIT_STRING = 1000;
inline constexpr int IDC_DEFAULT_INIT_STRING = 1003;
inline constexpr int IDC_TONE = 1001;
inline constexpr int IDC_PULSE = 1002;
inline constexpr int IDC_USE_CALC_TIMEOUT = 1041;
inline constexpr int IDC_HW_TIMEOUT = 1040;
inline constexpr int IDC_MODEM_TIMEOUT = 1013;
inline constexpr int IDC_POLL_PERIOD = 1044;
}  // namespace channel

// Remote modem setup (IDD_REMOTE_MODEM).
namespace remotemodem {
inline constexpr int IDC_INIT_STRING = 1017;
inline constexpr int IDC_DEFAULT_INIT_STRING = 1016;
}  // namespace remotemodem

// About box (IDD_ABOUT).
namespace about {
inline constexpr int IDC_BUILD_DATE = 1104;
}  // namespace about

// Agreement viewer (IDD_AGREEMENT).
namespace agreement {
inline constexpr int IDC_TEXT = 1129;
}  // namespace agreement

}  // namespace res
