; Telvaru's Windows installer (NSIS): a per-user install without administrator rights into the
; user's programs folder, the program with its page and icons beside it, a Start-menu entry and
; an uninstaller that also removes the start-at-login value. Built by CMake (target
; telvaru-kurulum) with:
;   makensis -DSURUM=1.0.0 -DPROGRAM=.../telvaru.exe -DARAYUZ=.../arayuz -DCIKTI=...exe telvaru.nsi
; Silent use: Telvaru-kurulum.exe /S [/D=C:\folder]   and   Kaldir.exe /S

; A 64-bit installer, like the program it installs (and Wine without 32-bit support runs it).
Target amd64-unicode
!include "MUI2.nsh"

Name "Telvaru"
OutFile "${CIKTI}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Telvaru"
InstallDirRegKey HKCU "Software\Telvaru" "KurulumKlasoru"
SetCompressor /SOLID lzma

!define KALDIRMA_ANAHTARI "Software\Microsoft\Windows\CurrentVersion\Uninstall\Telvaru"
!define RUN_ANAHTARI "Software\Microsoft\Windows\CurrentVersion\Run"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\telvaru.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Turkish"

Section "Telvaru"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${PROGRAM}"
  ; The folder's contents by wildcard: "File /r folder" would look for that name everywhere below
  ; the folder's parent.
  SetOutPath "$INSTDIR\arayuz"
  File /r "${ARAYUZ}/*.*"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Kaldir.exe"
  CreateShortCut "$SMPROGRAMS\Telvaru.lnk" "$INSTDIR\telvaru.exe"
  WriteRegStr HKCU "Software\Telvaru" "KurulumKlasoru" "$INSTDIR"
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "DisplayName" "Telvaru"
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "DisplayVersion" "${SURUM}"
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "Publisher" "Telvaru"
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "DisplayIcon" "$INSTDIR\telvaru.exe"
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "UninstallString" '"$INSTDIR\Kaldir.exe"'
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "QuietUninstallString" '"$INSTDIR\Kaldir.exe" /S'
  WriteRegDWORD HKCU "${KALDIRMA_ANAHTARI}" "NoModify" 1
  WriteRegDWORD HKCU "${KALDIRMA_ANAHTARI}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; The start-at-login value the program wrote, if the user turned it on.
  DeleteRegValue HKCU "${RUN_ANAHTARI}" "Telvaru"
  Delete "$SMPROGRAMS\Telvaru.lnk"
  Delete "$INSTDIR\telvaru.exe"
  RMDir /r "$INSTDIR\arayuz"
  Delete "$INSTDIR\Kaldir.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${KALDIRMA_ANAHTARI}"
  DeleteRegKey HKCU "Software\Telvaru"
SectionEnd
