; Orvane's installer. Installs for the current user only, without administrator rights,
; into the user's own programs folder; adds a Start menu shortcut and an entry in the
; list of installed programs; the uninstaller takes all of it away again.
;
; The build passes: VERSION (0.2), VERSION_QUAD (0.2.0.0), STAGE (the folder holding
; Orvane.exe, README.txt, LICENSE.txt and the licence texts of libjpeg-turbo and libwebp),
; ICON and OUTFILE.
; Silent use: Orvane-<version>-setup.exe /S [/D=folder]; Uninstall.exe /S.

; Orvane is a 64-bit program: so is its installer (it also runs where 32-bit programs cannot).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define PRODUCT "Orvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; FOLDERID_UserProgramFiles: where per-user programs live.
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "The Orvane developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The Orvane developers, MIT License"

!include "MUI2.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartOrvane

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Orvane opens the folder it is started in: from the Start menu and from the finish
; page, that is the user's own folder (Pictures, Videos and Music are right there).
Function StartOrvane
  SetOutPath "$PROFILE"
  Exec '"$INSTDIR\Orvane.exe"'
FunctionEnd

Section "Orvane"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\Orvane.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\libjpeg-turbo-LICENSE.txt"
  File "${STAGE}\libjpeg-turbo-README-IJG.txt"
  File "${STAGE}\libwebp-COPYING.txt"
  File "${STAGE}\libwebp-PATENTS.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  SetOutPath "$PROFILE"  ; the shortcut's working folder
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Orvane.exe" "" "$INSTDIR\Orvane.exe" 0 \
      SW_SHOWNORMAL "" "Browse, filter and analyse folders of media files"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Orvane developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Orvane.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0  ; in KiB
SectionEnd

; The uninstaller removes what the installer put there, by name: a folder the user chose
; to install into keeps anything else it holds.
Section "Uninstall"
  SetShellVarContext current
  ; A running Orvane keeps its file: ask to close it (a silent uninstall gives up).
  retry:
    ClearErrors
    IfFileExists "$INSTDIR\Orvane.exe" 0 removed
    Delete "$INSTDIR\Orvane.exe"
    IfErrors 0 removed
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is still running. Close it, then choose Retry." \
        /SD IDCANCEL IDRETRY retry
    Abort "${PRODUCT} is still running."
  removed:
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\libjpeg-turbo-LICENSE.txt"
  Delete "$INSTDIR\libjpeg-turbo-README-IJG.txt"
  Delete "$INSTDIR\libwebp-COPYING.txt"
  Delete "$INSTDIR\libwebp-PATENTS.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ; The per-user programs folder goes too, but only when nothing else is in it.
  RMDir "$LOCALAPPDATA\Programs"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
