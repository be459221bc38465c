/* The peer of mime_bench: GMime 3 doing the same work over the same corpus. Every message
 * parsed, every header field of the message decoded, every leaf part's content decoded
 * into memory. Prints "mime <seconds>" (best of the runs) and the bytes decoded.
 *
 *     gmime_mime DIR [RUNS]
 */
#include <gmime/gmime.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The loaded messages: data[i] holds length[i] bytes of message i, and count entries fill both
   arrays. */
struct corpus {
    char **data;
    size_t *length;
    size_t count;
};

/* CLOCK_MONOTONIC is unaffected by changes to the wall clock, so elapsed times stay consistent
   across a run. */
static double now_seconds(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

/* qsort hands over pointers to the array's elements, which are themselves char pointers, hence the
   double indirection before strcmp. */
static int by_name(const void *a, const void *b)
{
    return strcmp(*(char *const *)a, *(char *const *)b);
}

static void load(const char *dir, struct corpus *corpus)
{
    DIR *folder = opendir(dir);
    struct dirent *entry;
    char **names = NULL;
    size_t count = 0;
    if (folder == NULL) {
        perror(dir);
        exit(2);
    }
    while ((entry = readdir(folder)) != NULL) {
        size_t n = strlen(entry->d_name);
        /* The name must be longer than ".eml" itself, so a file named just ".eml" is skipped. */
        if (n > 4 && strcmp(entry->d_name + n - 4, ".eml") == 0) {
            names = realloc(names, (count + 1) * sizeof *names);
            names[count++] = strdup(entry->d_name);
        }
    }
    closedir(folder);
    /* Sorting by name fixes the order in which messages are parsed, whatever order readdir
       returned. */
    qsort(names, count, sizeof *names, by_name);
    corpus->data = malloc(count * sizeof *corpus->data);
    corpus->length = malloc(count * sizeof *corpus->length);
    corpus->count = count;
    for (size_t i = 0; i < count; i++) {
        char path[4096];
        snprintf(path, sizeof path, "%s/%s", dir, names[i]);
        FILE *file = fopen(path, "rb");
        fseek(file, 0, SEEK_END);
        long size = ftell(file);
        fseek(file, 0, SEEK_SET);
        /* Asks for at least one byte, so an empty file still gets its own buffer. */
        corpus->data[i] = malloc(size > 0 ? size : 1);
        /* The stored length is what fread actually returned, not the size ftell reported. */
        corpus->length[i] = fread(corpus->data[i], 1, size, file);
        fclose(file);
        free(names[i]);
    }
    free(names);
}

/* Called by g_mime_message_foreach for each part; only leaf parts are decoded, and their decoded
   bytes are counted through user_data. */
static void decode_part(GMimeObject *parent, GMimeObject *part, gpointer user_data)
{
    size_t *decoded = user_data;
    (void)parent;
    if (!GMIME_IS_PART(part))
        return;
    GMimeDataWrapper *content = g_mime_part_get_content(GMIME_PART(part));
    if (content == NULL)
        return;
    GMimeStream *sink = g_mime_stream_mem_new();
    /* The data wrapper decodes the part's transfer encoding as it writes, so the memory stream's
       length is the decoded size. */
    g_mime_data_wrapper_write_to_stream(content, sink);
    *decoded += g_mime_stream_length(sink);
    g_object_unref(sink);
}

static size_t read_message(const char *bytes, size_t length)
{
    size_t decoded = 0;
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(bytes, length);
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, NULL);
    if (message != NULL) {
        GMimeHeaderList *headers = g_mime_object_get_header_list(GMIME_OBJECT(message));
        int count = g_mime_header_list_get_count(headers);
        for (int i = 0; i < count; i++) {
            /* Sums the lengths of the header values; a header without a value adds nothing. */
            const char *value = g_mime_header_get_value(g_mime_header_list_get_header_at(headers, i));
            decoded += value != NULL ? strlen(value) : 0;
        }
        g_mime_message_foreach(message, decode_part, &decoded);
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return decoded;
}

int main(int argc, char **argv)
{
    struct corpus corpus;
    int runs = argc > 2 ? atoi(argv[2]) : 3;
    /* Starts far above any real time, so the first run always sets best; with zero runs it is
       printed unchanged. */
    double best = 1e30;
    size_t decoded = 0;
    if (argc < 2) {
        fprintf(stderr, "usage: gmime_mime DIR [RUNS]\n");
        return 2;
    }
    g_mime_init();
    load(argv[1], &corpus);
    for (int run = 0; run < runs; run++) {
        double start = now_seconds();
        decoded = 0;
        for (size_t i = 0; i < corpus.count; i++)
            decoded += read_message(corpus.data[i], corpus.length[i]);
        double elapsed = now_seconds() - start;
        if (elapsed < best)
            best = elapsed;
    }
    /* The decoded count printed is the one from the last run. */
    printf("mime %.9f\nmime_decoded %zu\n", best, decoded);
    g_mime_shutdown();
    return 0;
}
