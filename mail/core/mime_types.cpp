/*
 * Turns file paths into MIME types and MIME types into file extensions, asking the platform first
 * and falling back to fixed answers. GetMimeTypeForFile converts the platform's associated content
 * type to a narrow string through the US-ASCII character set and keeps it only when IsMimeTypeName
 * accepts it. Otherwise it looks up the text after the path's last full stop in the built-in
 * table, and ends at "application/octet-stream". GetExtensionForMimeType checks the type the same
 * way before it asks the platform's MIME database, and keeps ".dat" otherwise.
 */
#include "mail/core/mime_types.h"

#include "mail/core/ascii.h"
#include "mail/core/character_set.h"
#include "mail/core/debug_log.h"
#include "mail/core/header_grammar.h"
#include "mail/core/platform.h"

namespace {

// One row of the fallback table. The lookup takes the first row whose extension matches, so a
// later row with the same extension would never be used.
struct ExtensionType {
    const char* extension;
    const char* type;
};

// Extensions without their full stop.
const ExtensionType kExtensionTypes[] = {
    {"a", "application/octet-stream"},
    {"bin", "application/octet-stream"},
    {"dll", "application/octet-stream"},
    {"dms", "application/octet-stream"},
    {"dump", "application/octet-stream"},
    {"exe", "application/octet-stream"},
    {"lha", "application/octet-stream"},
    {"lzh", "application/octet-stream"},
    {"o", "application/octet-stream"},
    {"so", "application/octet-stream"},
    {"aab", "application/x-authorware-bin"},
    {"aam", "application/x-authorware-map"},
    {"aas", "application/x-authorware-seg"},
    {"ai", "application/postscript"},
    {"eps", "application/postscript"},
    {"ps", "application/postscript"},
    {"aif", "audio/x-aiff"},
    {"aifc", "audio/x-aiff"},
    {"aiff", "audio/x-aiff"},
    {"asc", "text/plain"},
    {"txt", "text/plain"},
    {"asf", "video/x-ms-asf"},
    {"asx", "video/x-ms-asf"},
    {"au", "audio/basic"},
    {"snd", "audio/basic"},
    {"avi", "video/x-msvideo"},
    {"bcpio", "application/x-bcpio"},
    {"bmp", "image/bmp"},
    {"cdf", "application/x-netcdf"},
    {"nc", "application/x-netcdf"},
    {"class", "application/x-java-vm"},
    {"cpio", "application/x-cpio"},
    {"cpt", "application/mac-compactpro"},
    {"crl", "application/x-pkcs7-crl"},
    {"crt", "application/x-x509-ca-cert"},
    {"csh", "application/x-csh"},
    {"css", "text/css"},
    {"dcr", "application/x-director"},
    {"dir", "application/x-director"},
    {"dxr", "application/x-director"},
    {"fgd", "application/x-director"},
    {"djv", "image/vnd.djvu"},
    {"djvu", "image/vnd.djvu"},
    {"doc", "application/msword"},
    {"dtd", "text/xml"},
    {"xml", "text/xml"},
    {"xsl", "text/xml"},
    {"dvi", "application/x-dvi"},
    {"etx", "text/x-setext"},
    {"ez", "application/andrew-inset"},
    {"fh", "image/x-freehand"},
    {"fh4", "image/x-freehand"},
    {"fh5", "image/x-freehand"},
    {"fh7", "image/x-freehand"},
    {"fhc", "image/x-freehand"},
    {"gif", "image/gif"},
    {"gtar", "application/x-gtar"},
    {"hdf", "application/x-hdf"},
    {"hqx", "application/mac-binhex40"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"ice", "x-conference/x-cooltalk"},
    {"ief", "image/ief"},
    {"iges", "model/iges"},
    {"igs", "model/iges"},
    {"iv", "application/x-inventor"},
    {"jar", "application/x-java-archive"},
    {"jfif", "image/jpeg"},
    {"jpe", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "application/x-javascript"},
    {"kar", "audio/midi"},
    {"mid", "audio/midi"},
    {"midi", "audio/midi"},
    {"latex", "application/x-latex"},
    {"m3u", "audio/x-mpegurl"},
    {"man", "application/x-troff-man"},
    {"me", "application/x-troff-me"},
    {"ms", "application/x-troff-ms"},
    {"roff", "application/x-troff"},
    {"t", "application/x-troff"},
    {"tr", "application/x-troff"},
    {"mathml", "application/mathml+xml"},
    {"mml", "application/mathml+xml"},
    {"mesh", "model/mesh"},
    {"msh", "model/mesh"},
    {"silo", "model/mesh"},
    {"mif", "application/vnd.mif"},
    {"mime", "message/rfc822"},
    {"mov", "video/quicktime"},
    {"qt", "video/quicktime"},
    {"movie", "video/x-sgi-movie"},
    {"mv", "video/x-sgi-movie"},
    {"mp2", "audio/mpeg"},
    {"mp3", "audio/mpeg"},
    {"mpga", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"mpe", "video/mpeg"},
    {"mpeg", "video/mpeg"},
    {"mpg", "video/mpeg"},
    {"mxu", "video/vnd.mpegurl"},
    {"oda", "application/oda"},
    {"ogg", "application/x-ogg"},
    {"pac", "application/x-ns-proxy-autoconfig"},
    {"pbm", "image/x-portable-bitmap"},
    {"pdb", "chemical/x-pdb"},
    {"pdf", "application/pdf"},
    {"pgm", "image/x-portable-graymap"},
    {"pgn", "application/x-chess-pgn"},
    {"png", "image/png"},
    {"pnm", "image/x-portable-anymap"},
    {"ppm", "image/x-portable-pixmap"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"ra", "audio/x-realaudio"},
    {"ram", "audio/x-pn-realaudio"},
    {"rm", "audio/x-pn-realaudio"},
    {"ras", "image/x-cmu-raster"},
    {"rdf", "application/rdf+xml"},
    {"rgb", "image/x-rgb"},
    {"rpm", "audio/x-pn-realaudio-plugin"},
    {"rss", "application/rss+xml"},
    {"rtf", "text/rtf"},
    {"rtx", "text/richtext"},
    {"sgm", "text/sgml"},
    {"sgml", "text/sgml"},
    {"sh", "application/x-sh"},
    {"shar", "application/x-shar"},
    {"sit", "application/x-stuffit"},
    {"skd", "application/x-koan"},
    {"skm", "application/x-koan"},
    {"skp", "application/x-koan"},
    {"skt", "application/x-koan"},
    {"smi", "application/smil"},
    {"smil", "application/smil"},
    {"spl", "application/x-futuresplash"},
    {"src", "application/x-wais-source"},
    {"wsrc", "application/x-wais-source"},
    {"stc", "application/vnd.sun.xml.calc.template"},
    {"std", "application/vnd.sun.xml.draw.template"},
    {"sti", "application/vnd.sun.xml.impress.template"},
    {"stw", "application/vnd.sun.xml.writer.template"},
    {"sv4cpio", "application/x-sv4cpio"},
    {"sv4crc", "application/x-sv4crc"},
    {"svg", "image/svg+xml"},
    {"svgz", "image/svg+xml"},
    {"swf", "application/x-shockwave-flash"},
    {"sxc", "application/vnd.sun.xml.calc"},
    {"sxd", "application/vnd.sun.xml.draw"},
    {"sxg", "application/vnd.sun.xml.writer.global"},
    {"sxi", "application/vnd.sun.xml.impress"},
    {"sxm", "application/vnd.sun.xml.math"},
    {"sxw", "application/vnd.sun.xml.writer"},
    {"tar", "application/x-tar"},
    {"tcl", "application/x-tcl"},
    {"tex", "application/x-tex"},
    {"texi", "application/x-texinfo"},
    {"texinfo", "application/x-texinfo"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"tsp", "application/dsptype"},
    {"tsv", "text/tab-separated-values"},
    {"ustar", "application/x-ustar"},
    {"vcd", "application/x-cdlink"},
    {"vrml", "model/vrml"},
    {"wrl", "model/vrml"},
    {"vx", "video/x-rad-screenplay"},
    {"wav", "audio/x-wav"},
    {"wax", "audio/x-ms-wax"},
    {"wbmp", "image/vnd.wap.wbmp"},
    {"wbxml", "application/vnd.wap.wbxml"},
    {"wm", "video/x-ms-wm"},
    {"wma", "audio/x-ms-wma"},
    {"wmd", "application/x-ms-wmd"},
    {"wml", "text/vnd.wap.wml"},
    {"wmlc", "application/vnd.wap.wmlc"},
    {"wmls", "text/vnd.wap.wmlscript"},
    {"wmlsc", "application/vnd.wap.wmlscriptc"},
    {"wmv", "video/x-ms-wmv"},
    {"wmx", "video/x-ms-wmx"},
    {"wmz", "application/x-ms-wmz"},
    {"wvx", "video/x-ms-wvx"},
    {"xbm", "image/x-xbitmap"},
    {"xht", "application/xhtml+xml"},
    {"xhtml", "application/xhtml+xml"},
    {"xls", "application/vnd.ms-excel"},
    {"xpm", "image/x-xpixmap"},
    {"xwd", "image/x-xwindowdump"},
    {"xyz", "chemical/x-xyz"},
    {"zip", "application/zip"},
    {"fp7", "application/filemaker7"},
};

bool IsTokenCharacter(char c)
{
    // The cast makes bytes above 0x7F large values rather than negative ones, so they fail the
    // range test. The range keeps printable ASCII without space (0x20) and DEL (0x7F), and the
    // tspecials are then removed from it.
    const unsigned char u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F && !IsMimeTSpecial(c);
}

// The row of an ASCII extension, without regard to case.
const char* FindTableType(const mbyte_string& extension)
{
    // The UTF-16 extension is narrowed unit by unit into an ASCII key for the byte-string
    // comparison.
    std::string key;
    for (char16_t unit : extension) {
        // A non-ASCII unit or an embedded zero means no row can match, so it returns null rather
        // than comparing a mangled key.
        if (unit == 0 || unit >= 0x80)
            return nullptr;
        key += static_cast<char>(unit);
    }
    // This is a linear scan over the whole table. An empty key, as from a path without a full
    // stop, is compared like any other, and no row has an empty extension.
    for (const ExtensionType& row : kExtensionTypes)
        if (EqualsNoCase(row.extension, key.c_str()))
            return row.type;
    return nullptr;
}

} // namespace

bool IsMimeTypeName(const std::string& text)
{
    // Only the first slash splits the text. Any later slash is checked by IsTokenCharacter like
    // every other character.
    const std::size_t slash = text.find('/');
    // This rejects text without a slash, and text with nothing before or after it. For example,
    // "text/" has slash 4 and size 5, so slash + 1 == size and it fails.
    if (slash == 0 || slash == std::string::npos || slash + 1 == text.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != slash && !IsTokenCharacter(text[i]))
            return false;
    return true;
}

void GetMimeTypeForFile(const char16_t* path, std::string& type)
{
    type.clear();
    mbyte_string associated;
    // The platform's answer may be any text, so it is only a candidate until it has been converted
    // and checked.
    if (GetPlatform().GetAssociatedContentType(path, associated)) {
        // The conversion goes through the US-ASCII set, so the checked result is narrow text that
        // can go into a header.
        QLCharacterSet::GetUSASCII8bitCharacterSet()->FromUnicode(associated.data(), associated.size(), type);
        // the answer goes into a header: only a MIME type is taken
        if (IsMimeTypeName(type))
            return;
        type.clear();
    }
    PrintLog("Using mime-type table");
    // The path is kept whole, so a full stop in a directory name counts too. For example,
    // "dir.v2/file" gives the extension "v2/file", which matches no row and ends at the default.
    const mbyte_string text(path);
    // rfind takes the last full stop. "photo.backup.JPG" yields "JPG", which matches "jpg" without
    // regard to case and gives image/jpeg, while "a.tar.gz" yields "gz", which has no row.
    const std::size_t dot = text.rfind(u'.');
    const char* found = FindTableType(dot == mbyte_string::npos ? mbyte_string() : text.substr(dot + 1));
    if (found != nullptr) {
        type = found;
        return;
    }
    // This is reached both when the platform gives no answer or a rejected one, and when the table
    // has no row for the extension.
    PrintLog("Using default mime-type application/octet-stream");
    type = "application/octet-stream";
}

void GetExtensionForMimeType(const char* type, std::string& extension)
{
    // The default is set first, so every early return and a failed platform query all leave
    // ".dat".
    extension = ".dat";
    // The check comes before the platform call because the type is used as a key in the platform's
    // MIME database. A null type, or text such as "text/", never reaches it.
    if (type == nullptr || !IsMimeTypeName(type))
        return;
    std::string registered;
    // The registered extension replaces the default only when the query succeeds, and it is taken
    // as the platform returns it.
    if (GetPlatform().GetMimeDatabaseExtension(type, registered))
        extension = registered;
}

// Plain concatenation with no checking. For example, ("text", "plain") gives "text/plain", and a
// null subtype gives "text/".
void JoinMimeType(const char* type, const char* subtype, std::string& output)
{
    output = type;
    output += '/';
    if (subtype != nullptr)
        output += subtype;
}
