/* A program whose folder lacks the library it imports (probe_library.dll): Wine's loader ends
 * it with status 53 before main, and says nothing while Wine's messages are off. Checked by
 * check_run_gtest.py. */
__declspec(dllimport) int ProbeLibraryAnswer(void);

int main(void)
{
    return ProbeLibraryAnswer();
}
