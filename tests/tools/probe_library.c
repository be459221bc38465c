/* The library that missing_library_probe imports, built into a folder of its own so that the
 * probe's folder lacks it. */
__declspec(dllexport) int ProbeLibraryAnswer(void)
{
    return 0;
}
