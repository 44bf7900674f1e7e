#pragma once

// The identifiers that the resource script and the code share. Plain macros, so that the
// resource compiler reads this file too.

#define IDD_PELLAM_MAIN 100
#define IDI_PELLAM 101
#define IDB_FOLDER 102

// The form's controls. None of them is IDOK or IDCANCEL, so that Enter and Escape press no
// button through the dialog manager.
#define IDC_FILENAME 1001
#define IDC_BUTTON1 1002
#define IDC_FILESELECT 1003
#define IDC_ST 1004
#define IDC_LIRRATEXT 1005
