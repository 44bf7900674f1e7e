#pragma once

// The identifiers that the resource script and the code share. Plain macros, so that the
// resource compiler reads this file too.

#define IDD_PELLAM_MAIN 100
#define IDI_PELLAM 101
#define IDB_FOLDER 102
#define IDD_MESSAGE_BOX 103

// The form's controls. None of them is IDOK or IDCANCEL, so that Enter and Escape press no
// button through the dialog manager.
#define IDC_FILENAME 1001
#define IDC_BUTTON1 1002
#define IDC_FILESELECT 1003
#define IDC_ST 1004
#define IDC_LIRRATEXT 1005

// The box after a list whose lines do not all fit: its icon, its text and the whole list.
#define IDC_MESSAGE_BOX_ICON 1101
#define IDC_MESSAGE_BOX_TEXT 1102
#define IDC_MESSAGE_BOX_DETAILS 1103
