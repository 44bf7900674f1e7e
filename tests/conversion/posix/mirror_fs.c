/* A FUSE file system that mirrors a folder, for tests of the conversion on file systems
 * that bend POSIX. Like sshfs and most FUSE mirrors it numbers its inodes itself, one per
 * name, so a hard link made through it gets a number of its own and the mirror's files
 * never share a device or an inode with the folder they mirror.
 *
 *   mirror_fs [--zero-size] [--short-reads=N] [--no-noreplace] FOLDER MOUNTPOINT [FUSE options]
 *
 * --zero-size     every file reports size 0, and is read past that size (direct I/O), as
 *                 files whose length a network or device file system does not know
 * --short-reads=N a read returns at most N bytes (direct I/O), as POSIX allows
 * --no-noreplace  a rename with flags (RENAME_NOREPLACE) fails with EINVAL, as on sshfs
 */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE  // NOLINT(bugprone-reserved-identifier): glibc's own switch

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int Folder = -1;
static int ZeroSize = 0;
static size_t ShortReads = 0;
static int NoNoreplace = 0;

/* The name inside the mirrored folder: "/a/b" is "a/b", and "/" is ".". */
static const char* Inside(const char* Path)
{
    while (*Path == '/')
        ++Path;
    return *Path ? Path : ".";
}

static void Bend(struct stat* Status)
{
    if (ZeroSize && S_ISREG(Status->st_mode))
        Status->st_size = 0;
}

static int Mirror_getattr(const char* Path, struct stat* Status, struct fuse_file_info* File)
{
    int Result = File ? fstat((int)File->fh, Status) : fstatat(Folder, Inside(Path), Status, AT_SYMLINK_NOFOLLOW);
    if (Result != 0)
        return -errno;
    Bend(Status);
    return 0;
}

static int Mirror_readlink(const char* Path, char* Buffer, size_t Size)
{
    ssize_t Length = readlinkat(Folder, Inside(Path), Buffer, Size - 1);
    if (Length < 0)
        return -errno;
    Buffer[Length] = '\0';
    return 0;
}

static int Mirror_readdir(const char* Path, void* Buffer, fuse_fill_dir_t Fill, off_t Offset,
                          struct fuse_file_info* File, enum fuse_readdir_flags Flags)
{
    (void)Offset;
    (void)File;
    (void)Flags;
    int Descriptor = openat(Folder, Inside(Path), O_RDONLY | O_DIRECTORY);
    if (Descriptor < 0)
        return -errno;
    DIR* Listing = fdopendir(Descriptor);
    if (!Listing) {
        close(Descriptor);
        return -errno;
    }
    for (struct dirent* Entry; (Entry = readdir(Listing));)
        Fill(Buffer, Entry->d_name, NULL, 0, 0);
    closedir(Listing);
    return 0;
}

static void Choose(struct fuse_file_info* File, int Descriptor)
{
    File->fh = (uint64_t)Descriptor;
    File->direct_io = ZeroSize || ShortReads > 0;
}

static int Mirror_open(const char* Path, struct fuse_file_info* File)
{
    int Descriptor = openat(Folder, Inside(Path), File->flags | O_NOFOLLOW);
    if (Descriptor < 0)
        return -errno;
    Choose(File, Descriptor);
    return 0;
}

static int Mirror_create(const char* Path, mode_t Mode, struct fuse_file_info* File)
{
    int Descriptor = openat(Folder, Inside(Path), File->flags | O_CREAT | O_NOFOLLOW, Mode);
    if (Descriptor < 0)
        return -errno;
    Choose(File, Descriptor);
    return 0;
}

static int Mirror_read(const char* Path, char* Buffer, size_t Size, off_t Offset, struct fuse_file_info* File)
{
    (void)Path;
    if (ShortReads > 0 && Size > ShortReads)
        Size = ShortReads;
    ssize_t Read = pread((int)File->fh, Buffer, Size, Offset);
    return Read < 0 ? -errno : (int)Read;
}

static int Mirror_write(const char* Path, const char* Buffer, size_t Size, off_t Offset, struct fuse_file_info* File)
{
    (void)Path;
    ssize_t Written = pwrite((int)File->fh, Buffer, Size, Offset);
    return Written < 0 ? -errno : (int)Written;
}

static int Mirror_release(const char* Path, struct fuse_file_info* File)
{
    (void)Path;
    close((int)File->fh);
    return 0;
}

static int Mirror_truncate(const char* Path, off_t Size, struct fuse_file_info* File)
{
    int Result;
    if (File) {
        Result = ftruncate((int)File->fh, Size);
    } else {
        int Descriptor = openat(Folder, Inside(Path), O_WRONLY | O_NOFOLLOW);
        if (Descriptor < 0)
            return -errno;
        Result = ftruncate(Descriptor, Size);
        close(Descriptor);
    }
    return Result != 0 ? -errno : 0;
}

static int Mirror_unlink(const char* Path)
{
    return unlinkat(Folder, Inside(Path), 0) != 0 ? -errno : 0;
}

static int Mirror_mkdir(const char* Path, mode_t Mode)
{
    return mkdirat(Folder, Inside(Path), Mode) != 0 ? -errno : 0;
}

static int Mirror_rmdir(const char* Path)
{
    return unlinkat(Folder, Inside(Path), AT_REMOVEDIR) != 0 ? -errno : 0;
}

static int Mirror_symlink(const char* Target, const char* Path)
{
    return symlinkat(Target, Folder, Inside(Path)) != 0 ? -errno : 0;
}

static int Mirror_link(const char* Old, const char* New)
{
    return linkat(Folder, Inside(Old), Folder, Inside(New), 0) != 0 ? -errno : 0;
}

static int Mirror_rename(const char* Old, const char* New, unsigned int Flags)
{
    if (Flags != 0 && NoNoreplace)
        return -EINVAL;
    return renameat2(Folder, Inside(Old), Folder, Inside(New), Flags) != 0 ? -errno : 0;
}

static int Mirror_chmod(const char* Path, mode_t Mode, struct fuse_file_info* File)
{
    int Result = File ? fchmod((int)File->fh, Mode) : fchmodat(Folder, Inside(Path), Mode, 0);
    return Result != 0 ? -errno : 0;
}

static int Mirror_utimens(const char* Path, const struct timespec Times[2], struct fuse_file_info* File)
{
    int Result = File ? futimens((int)File->fh, Times) : utimensat(Folder, Inside(Path), Times, AT_SYMLINK_NOFOLLOW);
    return Result != 0 ? -errno : 0;
}

static int Mirror_mknod(const char* Path, mode_t Mode, dev_t Device)
{
    return mknodat(Folder, Inside(Path), Mode, Device) != 0 ? -errno : 0;
}

static void* Mirror_init(struct fuse_conn_info* Connection, struct fuse_config* Config)
{
    (void)Connection;
    /* Every question reaches the mirror, so what a test changes behind it shows at once;
     * a file deleted while open is deleted, not hidden under another name. */
    Config->use_ino = 0;
    Config->attr_timeout = 0;
    Config->entry_timeout = 0;
    Config->negative_timeout = 0;
    Config->hard_remove = 1;
    return NULL;
}

static const struct fuse_operations Operations = {
    .init = Mirror_init,
    .getattr = Mirror_getattr,
    .readlink = Mirror_readlink,
    .readdir = Mirror_readdir,
    .open = Mirror_open,
    .create = Mirror_create,
    .read = Mirror_read,
    .write = Mirror_write,
    .release = Mirror_release,
    .truncate = Mirror_truncate,
    .unlink = Mirror_unlink,
    .mkdir = Mirror_mkdir,
    .rmdir = Mirror_rmdir,
    .symlink = Mirror_symlink,
    .link = Mirror_link,
    .rename = Mirror_rename,
    .chmod = Mirror_chmod,
    .utimens = Mirror_utimens,
    .mknod = Mirror_mknod,
};

int main(int argc, char* argv[])
{
    int First = 1;
    for (; First < argc && strncmp(argv[First], "--", 2) == 0; ++First) {
        if (strcmp(argv[First], "--zero-size") == 0)
            ZeroSize = 1;
        else if (strncmp(argv[First], "--short-reads=", 14) == 0)
            ShortReads = (size_t)strtoul(argv[First] + 14, NULL, 10);
        else if (strcmp(argv[First], "--no-noreplace") == 0)
            NoNoreplace = 1;
        else {
            fprintf(stderr, "mirror_fs: unknown option %s\n", argv[First]);
            return 2;
        }
    }
    if (argc - First < 2) {
        fprintf(stderr,
                "usage: mirror_fs [--zero-size] [--short-reads=N] [--no-noreplace] FOLDER MOUNTPOINT [FUSE options]\n");
        return 2;
    }
    Folder = open(argv[First], O_RDONLY | O_DIRECTORY);
    if (Folder < 0) {
        perror(argv[First]);
        return 1;
    }
    /* FUSE sees the program's name, the mount point and the options after it. */
    argv[First] = argv[0];
    return fuse_main(argc - First, argv + First, &Operations, NULL);
}
