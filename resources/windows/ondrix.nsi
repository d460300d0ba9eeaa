; Ondrix setup: Program Files, Start-menu and desktop shortcuts, the .tdr and .ondm file types, an uninstaller
; that leaves the user's files (Documents\Ondrix, %APPDATA%\Ondrix). Russian texts.
; makensis -DVERSION=2.4 -DDIST=<folder with ondrix.exe> -DOUTFILE=<setup.exe> -DFILES=<list.nsh> ondrix.nsi
; FILES: the uninstaller's Delete lines for every file of DIST, then RMDir lines, deepest first
; (scripts/windows writes it), so a folder given with /D keeps whatever else is in it.
; Silent: Ondrix-<version>-setup.exe /S [/D=C:\folder]
; The program is 64-bit only: so is its setup (Program Files and the registry without redirection).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"

Name "Ondrix ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Ondrix"
InstallDirRegKey HKLM "Software\Ondrix" "InstallDir"
RequestExecutionLevel admin
BrandingText "Ondrix ${VERSION}"

!define MUI_ICON "${DIST}\ondrix.ico"
!define MUI_UNICON "${DIST}\ondrix.ico"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\ondrix.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

!define UNINST "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ondrix"

Section "Ondrix"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${DIST}\*.*"
  ; The program keeps its settings and files in the user's folders when it finds this mark.
  FileOpen $0 "$INSTDIR\ondrix.installed" w
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Ondrix" "InstallDir" "$INSTDIR"

  CreateDirectory "$SMPROGRAMS\Ondrix"
  CreateShortCut "$SMPROGRAMS\Ondrix\Ondrix.lnk" "$INSTDIR\ondrix.exe" "" "$INSTDIR\ondrix.ico"
  CreateShortCut "$SMPROGRAMS\Ondrix\Удалить Ondrix.lnk" "$INSTDIR\uninstall.exe"
  CreateShortCut "$DESKTOP\Ondrix.lnk" "$INSTDIR\ondrix.exe" "" "$INSTDIR\ondrix.ico"

  ; Reflectograms open in Ondrix and wear its icon.
  WriteRegStr HKCR ".tdr" "" "Ondrix.Reflectogram"
  WriteRegStr HKCR "Ondrix.Reflectogram" "" "Рефлектограмма"
  WriteRegStr HKCR "Ondrix.Reflectogram\DefaultIcon" "" "$INSTDIR\ondrix.ico,0"
  WriteRegStr HKCR "Ondrix.Reflectogram\shell\open\command" "" '"$INSTDIR\ondrix.exe" "%1"'
  ; Saved measurements (.ondm) open in Ondrix too.
  WriteRegStr HKCR ".ondm" "" "Ondrix.Measurement"
  WriteRegStr HKCR "Ondrix.Measurement" "" "Измерение Ondrix"
  WriteRegStr HKCR "Ondrix.Measurement\DefaultIcon" "" "$INSTDIR\ondrix.ico,0"
  WriteRegStr HKCR "Ondrix.Measurement\shell\open\command" "" '"$INSTDIR\ondrix.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKLM "${UNINST}" "DisplayName" "Ondrix"
  WriteRegStr HKLM "${UNINST}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST}" "DisplayIcon" "$INSTDIR\ondrix.ico"
  WriteRegStr HKLM "${UNINST}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINST}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINST}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST}" "NoRepair" 1
SectionEnd

; Only what the setup put there goes: Documents\Ondrix and %APPDATA%\Ondrix stay.
Section "Uninstall"
  SetShellVarContext all
  Delete "$DESKTOP\Ondrix.lnk"
  Delete "$SMPROGRAMS\Ondrix\Ondrix.lnk"
  Delete "$SMPROGRAMS\Ondrix\Удалить Ondrix.lnk"
  RMDir "$SMPROGRAMS\Ondrix"
  DeleteRegKey HKCR "Ondrix.Reflectogram"
  ReadRegStr $0 HKCR ".tdr" ""
  StrCmp $0 "Ondrix.Reflectogram" 0 +2
    DeleteRegKey HKCR ".tdr"
  DeleteRegKey HKCR "Ondrix.Measurement"
  ReadRegStr $0 HKCR ".ondm" ""
  StrCmp $0 "Ondrix.Measurement" 0 +2
    DeleteRegKey HKCR ".ondm"
  DeleteRegKey HKLM "${UNINST}"
  DeleteRegKey HKLM "Software\Ondrix"
  !include "${FILES}"
  Delete "$INSTDIR\ondrix.installed"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
