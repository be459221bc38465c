/* Trusts a test CA in the current user's ROOT store of the Wine prefix it runs in, in place of
 * any earlier certificate with the same subject:  trust_test_ca < ca.pem */
#include <windows.h>
#include <wincrypt.h>

#include <stdio.h>
#include <stdlib.h>

static int Fail(const char* what)
{
    fprintf(stderr, "trust_test_ca: %s failed (error %lu)\n", what, (unsigned long)GetLastError());
    return 1;
}

int main(void)
{
    static char pem[65536];
    const size_t length = fread(pem, 1, sizeof pem - 1, stdin);
    pem[length] = '\0';

    DWORD size = 0;
    if (!CryptStringToBinaryA(pem, 0, CRYPT_STRING_BASE64HEADER, NULL, &size, NULL, NULL))
        return Fail("reading the PEM certificate");
    BYTE* der = malloc(size);
    if (der == NULL || !CryptStringToBinaryA(pem, 0, CRYPT_STRING_BASE64HEADER, der, &size, NULL, NULL))
        return Fail("decoding the PEM certificate");
    PCCERT_CONTEXT certificate = CertCreateCertificateContext(X509_ASN_ENCODING, der, size);
    if (certificate == NULL)
        return Fail("CertCreateCertificateContext");

    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER,
                                    L"ROOT");
    if (store == NULL)
        return Fail("opening the ROOT store");
    /* a CA made by an earlier test run carries the same subject */
    PCCERT_CONTEXT old;
    while ((old = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_SUBJECT_NAME,
                                             &certificate->pCertInfo->Subject, NULL)) != NULL) {
        if (!CertDeleteCertificateFromStore(old))
            return Fail("removing an earlier test CA");
    }
    if (!CertAddCertificateContextToStore(store, certificate, CERT_STORE_ADD_REPLACE_EXISTING, NULL))
        return Fail("CertAddCertificateContextToStore");
    CertCloseStore(store, 0);
    CertFreeCertificateContext(certificate);
    free(der);
    return 0;
}
