// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/vfs.h>

// True when the file system of the open `fd` keeps inode numbers that belong to one file for its
// whole life, renames included. Any other (FAT and exFAT through FUSE, which give every file the
// same number, network and overlay file systems) is matched by names only.
inline bool KeepsInodeNumbers(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:     // ext2, ext3, ext4
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
    case 0x01021994UL: // tmpfs
    case 0xF2F52010UL: // f2fs
    case 0x2FC12FC1UL: // zfs
    case 0x52654973UL: // reiserfs
    case 0x3153464AUL: // jfs
    case 0xCA451A4EUL: // bcachefs
        return true;
    default:
        return false;
    }
}
