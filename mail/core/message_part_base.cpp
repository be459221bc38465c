/*
 * Holds a part's header and body buffer, and caches the header texts that are asked for often:
 * transfer encoding, charset, content type, disposition and ID. Each CachedText slot is filled on
 * first request and records whether the header had the value. Any edit through SetField first
 * clears the slots that depend on that field, so the next getter reads the header again. Address
 * getters read two properties of one address field.
 */
#include "mail/core/message_part_base.h"

#include "mail/core/ascii.h"
#include "mail/core/header_grammar.h"

#include <cstring>

QLMessagePartBase::~QLMessagePartBase()
{
    delete body_;
}

void QLMessagePartBase::SetBodyData(basic_buffer<char>* body)
{
    // Passing the current buffer again keeps it rather than freeing it and keeping a dangling
    // pointer.
    if (body != body_)
        delete body_;
    body_ = body;
}

const char* QLMessagePartBase::GetTransferEncoding()
{
    if (!transferEncoding_.valid)
        transferEncoding_.valid = header_.GetTransferEncodingName(transferEncoding_.text);
    // A part without Content-Transfer-Encoding is taken as "7bit", which needs no decoding.
    return transferEncoding_.valid ? transferEncoding_.text.c_str() : "7bit";
}

const char* QLMessagePartBase::GetCharset()
{
    if (!charset_.valid)
        charset_.valid = header_.GetContentTypeParameter("charset", charset_.text);
    // When Content-Type has no charset parameter, "iso-8859-1" is returned but not cached, so the
    // header is searched again on the next call.
    return charset_.valid ? charset_.text.c_str() : "iso-8859-1";
}

const char* QLMessagePartBase::GetContentType()
{
    if (!contentType_.valid)
        contentType_.valid = header_.GetMimeType(contentType_.text);
    return CachedValue(contentType_);
}

const char* QLMessagePartBase::GetContentDisposition()
{
    if (!contentDisposition_.valid)
        contentDisposition_.valid = header_.GetDispositionValue(contentDisposition_.text);
    return CachedValue(contentDisposition_);
}

const char* QLMessagePartBase::GetContentId()
{
    if (!contentId_.valid)
        contentId_.valid = header_.GetContentIdValue(true, contentId_.text);
    return CachedValue(contentId_);
}

void QLMessagePartBase::SetInDigest(bool inDigest)
{
    header_.SetInDigest(inDigest);
    // The digest flag changes the default type, so the cached type and charset must be read again.
    ForgetCachedTexts("Content-Type");
}

bool QLMessagePartBase::IsInline()
{
    return EqualsNoCase(GetContentDisposition(), "inline");
}

bool QLMessagePartBase::HasContentType(const char* type, const char* subtype)
{
    return header_.HasContentType(type, subtype);
}

bool QLMessagePartBase::HasDefaultContentType()
{
    return header_.HasDefaultContentType();
}

bool QLMessagePartBase::IsPlainText()
{
    return HasContentType("text", "plain") || HasDefaultContentType();
}

const char* QLMessagePartBase::GetFieldValue(const char* name)
{
    const auto found = header_.FindField(name);
    if (found == header_.end())
        return nullptr;
    return (*found)->GetValue(true).c_str();
}

void QLMessagePartBase::SetField(const char* name, const std::string& value)
{
    // Caches are cleared before the edit, including when the edit changes nothing.
    ForgetCachedTexts(name);
    const auto found = header_.FindField(name);
    if (found == header_.end()) {
        // An empty value never creates a field. On an existing field it deletes the field.
        if (!value.empty())
            header_.Append(new QLHeaderField(std::string(name), value));
        return;
    }
    if (value.empty())
        header_.Erase(found);
    else
        (*found)->SetValue(value);
}

bool QLMessagePartBase::SetContentId(const char* id)
{
    if (!IsValidMessageId(id) || std::strlen(id) > kMaxContentIdLength)
        return false;
    // The ID is validated bare and stored with angle brackets, so "a@b" becomes "<a@b>".
    SetField("Content-ID", std::string("<") + id + ">");
    return true;
}

void QLMessagePartBase::ForgetCachedTexts(const char* fieldName)
{
    if (EqualsNoCase(fieldName, "Content-Transfer-Encoding")) {
        transferEncoding_ = CachedText();
    } else if (EqualsNoCase(fieldName, "Content-Type")) {
        contentType_ = CachedText();
        // The charset is a parameter of Content-Type, so it goes with it.
        charset_ = CachedText();
    } else if (EqualsNoCase(fieldName, "Content-Disposition")) {
        contentDisposition_ = CachedText();
    } else if (EqualsNoCase(fieldName, "Content-ID")) {
        contentId_ = CachedText();
    }
}

bool QLMessagePartBase::GetAddresses(const char* field, std::vector<std::string>& texts,
                                     std::vector<std::string>& addresses)
{
    // Both lists must be found. The second is not read when the first fails, and a list filled
    // before a failure is left as it is.
    return header_.GetAddressProperty(field, kPropertyAddressTexts, texts) &&
           header_.GetAddressProperty(field, kPropertyAddresses, addresses);
}

bool QLMessagePartBase::GetFromAddresses(std::vector<std::string>& texts, std::vector<std::string>& addresses)
{
    return GetAddresses("From", texts, addresses);
}

bool QLMessagePartBase::GetToAddresses(std::vector<std::string>& texts, std::vector<std::string>& addresses)
{
    return GetAddresses("To", texts, addresses);
}

bool QLMessagePartBase::GetCcAddresses(std::vector<std::string>& texts, std::vector<std::string>& addresses)
{
    return GetAddresses("CC", texts, addresses);
}

bool QLMessagePartBase::GetBccAddresses(std::vector<std::string>& texts, std::vector<std::string>& addresses)
{
    return GetAddresses("BCC", texts, addresses);
}

bool QLMessagePartBase::GetSenderAddresses(std::vector<std::string>& texts, std::vector<std::string>& addresses)
{
    return GetAddresses("Sender", texts, addresses);
}

bool QLMessagePartBase::GetReplyToAddresses(std::vector<std::string>& texts, std::vector<std::string>& addresses)
{
    return GetAddresses("Reply-To", texts, addresses);
}
