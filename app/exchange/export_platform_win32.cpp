/*
 * Implements the export platform on Win32 calls. Export files go through the class model's Win32
 * platform. The start of an existing file and the import's file are read with CreateFileA and
 * ReadFile; the import's file is opened without sharing and rewound with SetFilePointerEx. Random
 * bytes come from advapi32's SystemFunction036, loaded on each call. SHA-256 comes from one
 * cryptographic provider, acquired at the first digest or after an earlier failure and then kept
 * by the single static object that serves the process.
 */
#include "app/exchange/export_platform_win32.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <vector>

#include "app/model/platform_win32.h"

namespace {

// RtlGenRandom, exported by advapi32 under this name since Windows XP.
typedef BOOLEAN(WINAPI* GenRandomProc)(PVOID buffer, ULONG length);

// SHA-256 came with the AES provider of XP SP3; the headers for plain XP leave its id out.
#ifndef CALG_SHA_256
#define CALG_SHA_256 (ALG_CLASS_HASH | ALG_TYPE_ANY | 12)
#endif

class Win32Exports : public ExportPlatform {
public:
    // Exports are saved through the same calls as the class file.
    SaveFileSystem& ExportFiles() override { return *Win32Platform(); }

    size_t ReadExportFile(const char* path, char* bytes, size_t size) override
    {
        // A zero size leaves no room even for the terminator, so bytes is not touched.
        if (size == 0)
            return 0;
        // Gives an empty text even when the file cannot be opened.
        bytes[0] = 0;
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 0;
        DWORD count = 0;
        // At most size - 1 bytes are asked for, so the zero at bytes[count] stays inside the
        // buffer: with size 1 nothing is read and 0 comes back. A failed read counts as nothing
        // read.
        if (!ReadFile(file, bytes, static_cast<DWORD>(size - 1), &count, nullptr))
            count = 0;
        CloseHandle(file);
        bytes[count] = 0;
        return count;
    }

    bool GetRandomBytes(void* bytes, size_t count) override
    {
        // The library is loaded and freed on every call, so no handle is kept between calls.
        HMODULE advapi = LoadLibraryA("advapi32.dll");
        if (advapi == nullptr)
            return false;
        GenRandomProc generate = reinterpret_cast<GenRandomProc>(
            reinterpret_cast<void*>(GetProcAddress(advapi, "SystemFunction036")));
        // generate is called only when the export was found; a missing one counts as failure.
        bool done = generate != nullptr && generate(bytes, static_cast<ULONG>(count));
        FreeLibrary(advapi);
        return done;
    }

    bool DigestSha256(const void* bytes, uint32_t count, uint8_t digest[SHA256_DIGEST_SIZE],
                      uint32_t* error) override
    {
        HCRYPTHASH hash = 0;
        // In: the room in digest; CryptGetHashParam sets it to the bytes written.
        DWORD size = SHA256_DIGEST_SIZE;
        bool done = AcquireHashProvider() &&
                    CryptCreateHash(hashProvider_, CALG_SHA_256, 0, 0, &hash) &&
                    CryptHashData(hash, static_cast<const BYTE*>(bytes), count, 0) &&
                    CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0);
        // The error is read before CryptDestroyHash, which could change the thread's last error;
        // on success *error is left as it was.
        DWORD code = done ? 0 : GetLastError();
        if (hash != 0)
            CryptDestroyHash(hash);
        if (!done)
            *error = code;
        return done;
    }

    void ShowArrowCursor() override { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }

    ImportFileHandle OpenImportFile(const char* path, uint32_t* error) override
    {
        // Share mode 0: no other handle may open the file while the import holds it.
        HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        // Failure becomes null, so callers test null rather than INVALID_HANDLE_VALUE.
        if (file == INVALID_HANDLE_VALUE) {
            *error = GetLastError();
            return nullptr;
        }
        return file;
    }

    bool ReadImportFile(ImportFileHandle file, void* bytes, uint32_t count, uint32_t* read,
                        uint32_t* error) override
    {
        DWORD got = 0;
        // A read at the end of the file succeeds with got 0, which is how callers see the end.
        if (!ReadFile(static_cast<HANDLE>(file), bytes, count, &got, nullptr)) {
            *error = GetLastError();
            *read = 0;
            return false;
        }
        *read = got;
        return true;
    }

    bool RewindImportFile(ImportFileHandle file, uint32_t* error) override
    {
        LARGE_INTEGER start = {};
        // Distance 0 from FILE_BEGIN puts the position on the first byte.
        if (!SetFilePointerEx(static_cast<HANDLE>(file), start, nullptr, FILE_BEGIN)) {
            *error = GetLastError();
            return false;
        }
        return true;
    }

    void CloseImportFile(ImportFileHandle file) override { CloseHandle(static_cast<HANDLE>(file)); }

    void ConvertUtf8ToClassText(const char* utf8, size_t length, char* text,
                                size_t size) override
    {
        if (size == 0)
            return;
        text[0] = 0;
        // Nothing to convert, so text stays empty.
        if (length == 0)
            return;
        // Each conversion runs twice: first without a buffer for the length needed, then into a
        // buffer of that length.
        int wideLength = MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(length),
                                             nullptr, 0);
        if (wideLength <= 0)
            return;
        std::vector<wchar_t> wide(static_cast<size_t>(wideLength));
        MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(length), wide.data(),
                            wideLength);
        // a character the code page lacks is "?", never a look-alike of another meaning
        int bytesLength = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                              wideLength, nullptr, 0, "?", nullptr);
        if (bytesLength <= 0)
            return;
        std::vector<char> bytes(static_cast<size_t>(bytesLength));
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, bytes.data(),
                            bytesLength, "?", nullptr);
        // The converted bytes carry no terminator, so at most size - 1 are kept and the zero is
        // added: 10 bytes into size 8 keep 7, 5 bytes into size 8 keep all 5.
        size_t kept = static_cast<size_t>(bytesLength) < size ? bytesLength : size - 1;
        memcpy(text, bytes.data(), kept);
        text[kept] = 0;
    }

    void ShowWaitCursor() override { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }

private:
    // The provider is acquired at the first digest and kept for the process; one that could
    // not be acquired is asked for again at the next.
    bool AcquireHashProvider()
    {
        if (hashProvider_ != 0)
            return true;
        HCRYPTPROV provider = 0;
        // CRYPT_VERIFYCONTEXT needs no key container; PROV_RSA_AES is the provider type that
        // offers CALG_SHA_256.
        if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES,
                                  CRYPT_VERIFYCONTEXT))
            return false;
        hashProvider_ = provider;
        return true;
    }

    // 0 while no provider is held; only AcquireHashProvider sets it.
    HCRYPTPROV hashProvider_ = 0;
};

}  // namespace

ExportPlatform* Win32ExportPlatform()
{
    // Built at the first call and returned at every call, so its provider handle lasts for the
    // process.
    static Win32Exports platform;
    return &platform;
}
