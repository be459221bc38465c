/* add_test_printer PPD: gives the Wine prefix it runs in a PostScript test printer on the
 * port FILE:, with the given PPD, and makes it the default printer. Run once per prefix,
 * before the programs that print; running it again changes nothing. Exit status 0 when the
 * printer is there and is the default. */
#include <windows.h>
#include <winspool.h>

#include <stdio.h>
#include <string.h>

static const WCHAR PRINTER_NAME[] = L"Tallowbrook Test Printer";
static const WCHAR DRIVER_NAME[] = L"Tallowbrook Test PS";

/* Small, host-independent output: the program's faces map to the printer's own fonts. */
static const WCHAR* const FONT_SUBSTITUTES[][2] = {
    {L"Arial", L"Helvetica"},
    {L"Courier New", L"Courier"},
    {L"Times New Roman", L"Times"},
};

static int Fail(const char* what)
{
    fprintf(stderr, "add_test_printer: %s failed, error %lu\n", what, GetLastError());
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: add_test_printer PPD\n");
        return 2;
    }
    /* A host path is reached through drive Z:. */
    char path[MAX_PATH];
    if (argv[1][0] == '/')
        snprintf(path, sizeof path, "Z:%s", argv[1]);
    else
        snprintf(path, sizeof path, "%s", argv[1]);
    for (char* p = path; *p != 0; p++) {
        if (*p == '/')
            *p = '\\';
    }
    WCHAR ppd[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, ppd, MAX_PATH) == 0)
        return Fail("MultiByteToWideChar");
    if (GetFileAttributesW(ppd) == INVALID_FILE_ATTRIBUTES)
        return Fail("finding the PPD");

    DRIVER_INFO_3W driver;
    memset(&driver, 0, sizeof driver);
    driver.cVersion = 3;
    driver.pName = (LPWSTR)DRIVER_NAME;
    driver.pDriverPath = (LPWSTR)L"wineps.drv";
    driver.pDataFile = ppd;
    driver.pConfigFile = (LPWSTR)L"wineps.drv";
    driver.pDefaultDataType = (LPWSTR)L"RAW";
    /* Without APD_COPY_FROM_DIRECTORY the call succeeds but copies nothing. */
    if (!AddPrinterDriverExW(NULL, 3, (LPBYTE)&driver,
                             APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
        return Fail("AddPrinterDriverExW");

    PRINTER_INFO_2W info;
    memset(&info, 0, sizeof info);
    info.pPrinterName = (LPWSTR)PRINTER_NAME;
    info.pPortName = (LPWSTR)L"FILE:";
    info.pDriverName = (LPWSTR)DRIVER_NAME;
    info.pPrintProcessor = (LPWSTR)L"WinPrint";
    info.pDatatype = (LPWSTR)L"RAW";
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE printer = AddPrinterW(NULL, 2, (LPBYTE)&info);
    if (printer == NULL) {
        if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
            return Fail("AddPrinterW");
        PRINTER_DEFAULTSW access = {NULL, NULL, PRINTER_ALL_ACCESS};
        if (!OpenPrinterW((LPWSTR)PRINTER_NAME, &printer, &access))
            return Fail("OpenPrinterW");
    }
    for (size_t i = 0; i < sizeof FONT_SUBSTITUTES / sizeof FONT_SUBSTITUTES[0]; i++) {
        const WCHAR* font = FONT_SUBSTITUTES[i][1];
        DWORD bytes = (DWORD)((wcslen(font) + 1) * sizeof(WCHAR));
        if (SetPrinterDataExW(printer, L"PrinterDriverData\\FontSubTable", FONT_SUBSTITUTES[i][0],
                              REG_SZ, (LPBYTE)font, bytes) != ERROR_SUCCESS) {
            ClosePrinter(printer);
            return Fail("SetPrinterDataExW");
        }
    }
    ClosePrinter(printer);
    if (!SetDefaultPrinterW(PRINTER_NAME))
        return Fail("SetDefaultPrinterW");
    printf("add_test_printer: default printer \"%ls\"\n", PRINTER_NAME);
    return 0;
}
