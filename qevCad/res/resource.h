// Ids of the plug-in's dialog templates. Control ids are numbers that the
// dialogs name in their own headers: many ids repeat from one template to
// the next with another meaning.
#pragma once

#define IDD_DIA_INSERTFRAME 102
#define IDD_DIA_MODIFYFRAME 104
#define IDD_DIA_PLOT 105
#define IDD_DIA_INSERTPROC 107
#define IDD_DIA_CUSTINI 109
#define IDD_DIA_DATASOURCE 110
#define IDD_DIA_QUERYINFO 119
#define IDD_DIA_QUERYPROCINFO 120
#define IDD_DIA_INSERTDETAIL 108
#define IDD_DIA_INSERTWELD 106
#define IDD_DIA_PROC 103

// The table dialogs' popup menu and its placeholder item.
#define IDR_TABLE_POPUP 127
#define ID_TABLE_POPUP_PLACEHOLDER 32769
