// Copy, cut and paste of the editor's block through the clipboard.
#ifndef MARQUEE_BLOCKS_H
#define MARQUEE_BLOCKS_H

// The block's text onto the clipboard; nothing without a block.
void CopyBlock();
// The block onto the clipboard and out of the text; the cursor at its start.
void CutBlock();
// The clipboard's text at the cursor, a column as a column.
void PasteClipboard();

#endif
