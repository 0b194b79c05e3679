; The Windows installer, made by make-installer (which stages the files and lists them in
; STAGE.install.nsh and STAGE.uninstall.nsh): Zelvorin under Program Files for every user of the
; machine, a Start-menu entry, saved readings (.zvn) opened by a double-click and shown with the
; program's icon, and an entry in the installed programs whose uninstaller removes every file the
; installer added, the association (where it is still this program's) and the entry. /S installs
; and uninstalls without a window.
; A 64-bit installer, as the program is: it runs where the program can, and sees the 64-bit
; registry and Program Files as they are.
Target amd64-unicode
!include "LogicLib.nsh"
!include "MUI2.nsh"

!ifndef VERSION | STAGE | OUTFILE
  !error "make-installer gives VERSION, STAGE and OUTFILE"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvorin"
!define PROGRAM_ID "Zelvorin.Reading"
; SHChangeNotify's SHCNE_ASSOCCHANGED: Explorer shows the association's icon at once.
!define ASSOCIATIONS_CHANGED "System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'"

Name "Zelvorin"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zelvorin"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Zelvorin"
VIAddVersionKey /LANG=1033 "FileDescription" "Zelvorin Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 the Zelvorin developers"

!define MUI_ICON "${STAGE}\zelvorin.ico"
!define MUI_UNICON "${STAGE}\zelvorin.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section
  SetShellVarContext all
  !include "${STAGE}.install.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Zelvorin.lnk" "$INSTDIR\bin\zelvorin.exe" "" \
      "$INSTDIR\zelvorin.ico" 0

  WriteRegStr HKLM "Software\Classes\.zvn" "" "${PROGRAM_ID}"
  WriteRegStr HKLM "Software\Classes\${PROGRAM_ID}" "" "Zelvorin saved reading"
  WriteRegStr HKLM "Software\Classes\${PROGRAM_ID}\DefaultIcon" "" "$INSTDIR\zelvorin.ico,0"
  WriteRegStr HKLM "Software\Classes\${PROGRAM_ID}\shell\open\command" "" \
      '"$INSTDIR\bin\zelvorin.exe" "%1"'
  ${ASSOCIATIONS_CHANGED}

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zelvorin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zelvorin.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  !include "${STAGE}.uninstall.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Zelvorin.lnk"

  ; .zvn stays where another program has taken it over since.
  ReadRegStr $0 HKLM "Software\Classes\.zvn" ""
  ${If} $0 == "${PROGRAM_ID}"
    DeleteRegKey HKLM "Software\Classes\.zvn"
  ${EndIf}
  DeleteRegKey HKLM "Software\Classes\${PROGRAM_ID}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${ASSOCIATIONS_CHANGED}
SectionEnd
