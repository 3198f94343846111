; The TALVIK installer: the program folder into Program Files\TALVIK, a
; Start-menu entry, an uninstaller that removes what it installed and leaves
; the user's node base and settings. scripts/package-windows.sh makes it with
;   makensis -DVERSION=<version> -DSTAGE=<folder> -DOUTFILE=<exe> -DFILES=<list.nsh> -DREMOVE=<list.nsh>
Unicode true
; A 64-bit installer for the 64-bit program (and for a 64-bit-only Wine).
Target amd64-unicode
!include "MUI2.nsh"

Name "TALVIK ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\TALVIK"
InstallDirRegKey HKLM "Software\TALVIK" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TALVIK"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "TALVIK"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "TALVIK setup"

Section "TALVIK"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\TALVIK"
  CreateShortcut "$SMPROGRAMS\TALVIK\TALVIK.lnk" "$INSTDIR\talvik.exe"
  WriteRegStr HKLM "Software\TALVIK" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "TALVIK"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\talvik.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only the installed files go: NodeBase.dat (when it lives beside the
; program) and the settings in %APPDATA% stay, and so does a folder that
; still holds them.
Section "Uninstall"
  SetShellVarContext all
  !include "${REMOVE}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\TALVIK\TALVIK.lnk"
  RMDir "$SMPROGRAMS\TALVIK"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\TALVIK"
SectionEnd
