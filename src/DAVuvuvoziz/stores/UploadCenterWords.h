#pragma once
// The user texts of the upload queue itself (the file texts are UploadWords): the
// records' messages and the queue's status lines. A header of its own, so that what only
// names one of them (a failure's description: the disk is full) builds none of the queue.
//
//   record.message = UploadCenterWords::didNotUpload();

#include <QString>

namespace DAVuvuvoziz::UploadCenterWords {

QString photosUnreadable();    // "Couldn't read this video from Photos."
QString stoppedLongAgo();      // "This upload stopped a while ago. Add the clip again from Photos."
QString closedBeforeReady();   // "The app closed before this clip was ready. Add it again."
QString didNotUpload();        // "This clip didn't upload. Try again."
QString unreadableTake();      // "This video can't be read: it may be damaged. Remove it and add a copy that plays."
QString diskFull();            // "Not enough space on this Mac. Free up some space and try again."
QString waitingForConnection(); // "Waiting for a connection…"
QString serverNotAnswering();  // "The server isn't answering. Trying again…"
QString waitingForOthers();    // "Waiting for the clips before it…"
QString gettingReady();        // "Getting the video ready…"
QString readyWhenOpen();       // "Getting the video ready when the app is open…"

} // namespace DAVuvuvoziz::UploadCenterWords
