/*
 * Puts a finished book under its target name together with its annotations. The annotation records
 * first go to a scratch file beside their final place, then both scratch files are renamed as a
 * pair; losing the annotations does not stop the book, but the result reports it.
 */
#include "records/new_book_files.h"

#include "machine/paired_rename.h"
#include "records/annotation_file.h"
#include "records/companion_files.h"

namespace soran {

std::optional<std::string> write_annotation_scratch(DosServices& dos, std::string_view annotation_path,
                                                    std::string_view records) {
  DosServices::NewScratch made = dos.create_scratch_beside(annotation_path);
  if (!made.file) return std::nullopt;
  made.file->write_back_as_written();
  // The close counts as part of the write: a failure there discards the scratch file as a failed
  // write does.
  bool whole = write_annotation_contents(*made.file, records) && made.file->close();
  made.file.reset();
  if (!whole) {
    dos.remove_file(made.path);
    return std::nullopt;
  }
  return std::move(made.path);
}

NewBookPlaced place_new_book(DosServices& dos, std::string_view scratch, std::string_view target,
                             std::string_view records) {
  const std::string annotation_path = annotation_file_path(target);
  std::optional<std::string> annotation_scratch;
  bool annotations_lost = false;
  if (!records.empty()) {
    annotation_scratch = write_annotation_scratch(dos, annotation_path, records);
    annotations_lost = !annotation_scratch;
  }
  PairedRename pair;
  std::optional<std::string> scratch_host = dos.host_path(scratch);
  std::optional<std::string> target_host = dos.host_path_to_rename_to(target);
  std::optional<std::string> annotation_host = dos.host_path_to_rename_to(annotation_path);
  std::optional<std::string> annotation_scratch_host =
      annotation_scratch ? dos.host_path(*annotation_scratch) : std::nullopt;
  // The annotation path must resolve even when there are no records. On failure nothing has been
  // renamed yet, so removing the scratch files undoes the work.
  if (!scratch_host || !target_host || !annotation_host || (annotation_scratch && !annotation_scratch_host)) {
    dos.remove_file(scratch);
    if (annotation_scratch) dos.remove_file(*annotation_scratch);
    return NewBookPlaced::NotPlaced;
  }
  pair.scratch = std::move(*scratch_host);
  pair.target = std::move(*target_host);
  pair.companion_target = std::move(*annotation_host);
  if (annotation_scratch_host) pair.companion_scratch = std::move(*annotation_scratch_host);
  switch (rename_pair_into_place(pair)) {
    case PairPlaced::Both:
      // With no annotation scratch to rename, Both alone would hide that writing it had failed.
      return annotations_lost ? NewBookPlaced::AnnotationsNotWritten : NewBookPlaced::Whole;
    case PairPlaced::FileOnly:
      return NewBookPlaced::AnnotationsNotWritten;
    case PairPlaced::Neither:
      break;
  }
  return NewBookPlaced::NotPlaced;
}

}  // namespace soran
