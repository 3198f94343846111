// Commands of the main window whose windows belong to other parts of the
// program. Each is the one place where its part connects: until then the
// command is present and does nothing.
#include "mainwnd/MainDlg.h"

// "Использование" (button 1095): COutputModesDlg, run modally. Its window
// calls ReadOutputModes and sets OutputModesOpen while it is up.
void CMainDlg::RunOutputModesDlg() {}

// "Состав индикации" (button 1101): CIndicationDlg, run modally. Its window
// calls ReadIndication / WriteIndication and sets IndicationOpen.
void CMainDlg::RunIndicationDlg() {}

// "Калибр. коэффициенты" (button 1133): CCalibCoeffDlg, run modally. Its
// window calls ReadCalibCoeffs and sets CalibCoeffOpen.
void CMainDlg::RunCalibCoeffDlg() {}

// The engine calls these while the open flag of the window is set; the flags
// stay 0 until the windows above exist.
void CMainDlg::ShowModes() {}
void CMainDlg::ShowIndication() {}
void CMainDlg::ShowCoefficients() {}

// "Сохранить как..." (button 1081): the configuration report.
void CMainDlg::SaveConfigReport() {}

// "HELP" (button 57670): the help viewer.
void CMainDlg::ShowHelp() {}

// "Настройка удаленного модема..." (menu 32785): the remote modem dialog,
// which then calls QueueRemoteModemSetup.
void CMainDlg::ConfigureRemoteModem() {}

// "Лицензионное соглашение..." (menu 32791): the agreement viewer.
void CMainDlg::ShowAgreement() {}

// System menu "&About TALVIK..." (command 16): CAboutDlg, run modally.
void CMainDlg::ShowAbout() {}
